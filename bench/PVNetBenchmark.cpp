// Sequential GET round trips against a loopback server in another process: through PVNet
// (request manager, transfer, hand-back to the main run loop), through the HTTP client
// alone (the transfer on the main run loop without PVNet's per-request work) and, as the
// floor, a plain libcurl loop on one reused handle. As in the application, the run loop is
// driven by GLib's main context and the token comes from the Secret Service keychain,
// signed in: run it on a private keyring,
//   scripts/with-keyring.sh build/bench/bench_pvnet ...
// Each benchmark runs 1,000 round trips of the same traffic: the others send the header
// fields that PVNet's request carried (its Authorization and Accept-Encoding too), and the
// reply's content type ("application/json; charset=utf-8") is one the server does not
// compress, so neither side pays for encoding. Compare the medians of repetitions, run in
// random order so that both see the same load of a shared machine:
//   build/bench/bench_pvnet --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchmarkServer.h"
#include "core/PVNet.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/desktop/SecretServiceKeychain.h"
#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/net/HttpClient.h"

namespace {

constexpr const char* replyBody = R"({"id":7})";
constexpr const char* replyType = "application/json; charset=utf-8";

// The server the round trips go to, in a child process (set up by main before anything
// starts a thread).
std::string g_remoteRoot;
std::string remoteUrl(const std::string& path) { return g_remoteRoot + path; }

// Serves until the parent ends (its end of the pipe closes); gives the parent the port.
void serveInChild(int portPipe[2], int lifePipe[2]) {
    ::close(portPipe[0]);
    ::close(lifePipe[1]);
    BenchmarkServer served(replyBody, replyType);
    std::string root = served.url("");
    [[maybe_unused]] auto written = ::write(portPipe[1], root.data(), root.size());
    ::close(portPipe[1]);
    char byte;
    while (::read(lifePipe[0], &byte, 1) > 0) {}
    _exit(0);
}

// One GET through PVNet, waited for on the main run loop; the error, if it failed.
std::optional<platform::Error> getThroughPVNet(const std::string& url) {
    bool done = false;
    std::optional<platform::Error> failure;
    PVNet::shareNetWork().requestJSONDataWithPath(
        url, std::nullopt, PVNet::methodGET, [&](const platform::Bytes&) { done = true; },
        [&](const platform::Error& error) {
            failure = error;
            done = true;
        });
    platform::RunLoop::main().runUntil([&] { return done; });
    return failure;
}

void pvnetGet(benchmark::State& state) {
    const std::string url = remoteUrl("/users/info.json");
    for (auto _ : state) {
        if (auto failure = getThroughPVNet(url)) state.SkipWithError(failure->localizedDescription.c_str());
    }
}
BENCHMARK(pvnetGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The header fields of PVNet's request, taken once, from a request PVNet sends first, so
// that the order the benchmarks run in does not matter. curl adds Host and Accept-Encoding
// itself; the server adds its notes on the peer.
const std::vector<std::pair<std::string, std::string>>& sentByPVNet() {
    static const auto fields = [] {
        BenchmarkServer local(replyBody, replyType);
        getThroughPVNet(local.url("/users/info.json"));
        return local.lastHeaders();
    }();
    return fields;
}

bool addedByCurl(const std::string& name) {
    return name == "Host" || name == "Accept-Encoding" || name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0;
}

void httpClientGet(benchmark::State& state) {
    platform::UrlRequest request = platform::UrlRequest::withString(remoteUrl("/users/info.json"));
    for (const auto& [name, value] : sentByPVNet()) {
        if (!addedByCurl(name)) request.setValueForHTTPHeaderField(value, name);
    }
    auto& loop = platform::RunLoop::main();
    const platform::HttpClient client;
    for (auto _ : state) {
        bool done = false;
        client.send(request, [&](platform::HttpResult result) {
            if (!result.ok()) state.SkipWithError("request failed");
            done = true;
        });
        loop.runUntil([&] { return done; });
    }
}
BENCHMARK(httpClientGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

curl_slist* fieldsSentByPVNet() {
    curl_slist* fields = nullptr;
    for (const auto& [name, value] : sentByPVNet()) {
        if (!addedByCurl(name)) fields = curl_slist_append(fields, (name + ": " + value).c_str());
    }
    return fields;
}

void curlGet(benchmark::State& state) {
    const std::string url = remoteUrl("/users/info.json");
    CURL* curl = curl_easy_init();
    curl_slist* fields = fieldsSentByPVNet();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fields);
    for (auto _ : state) {
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(fields);
}
BENCHMARK(curlGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    int portPipe[2], lifePipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(lifePipe) != 0) return 1;
    if (::fork() == 0) serveInChild(portPipe, lifePipe);
    ::close(portPipe[1]);
    ::close(lifePipe[0]);
    char root[128] = {};
    if (::read(portPipe[0], root, sizeof root - 1) <= 0) return 1;
    g_remoteRoot = root;

    // The request log line of every GET would dominate the figures; it goes to a sink.
    platform::Log::Capture quiet;
    platform::GLibRunLoopDriver driver;
    // Signed in: the token in the Secret Service, as the application keeps it.
    platform::Keychain::install(std::make_shared<platform::SecretServiceKeychain>());
    if (!platform::Keychain::current().setText("bench-token", PVKeychainService(), PVLogin::tokenAccount).ok()) {
        std::fprintf(stderr, "no Secret Service to sign in with: run it as scripts/with-keyring.sh %s\n", argv[0]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
