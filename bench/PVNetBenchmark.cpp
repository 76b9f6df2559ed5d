// Sequential GET round trips against a loopback server: through PVNet (request manager,
// transfer, hand-back to the main run loop), through the HTTP client alone (the transfer
// on the main run loop without PVNet's per-request work) and, as the floor, a plain
// libcurl loop on one reused handle. Each benchmark runs 1,000 round trips of the same
// traffic: the others send the header fields that PVNet's request carried (its
// Accept-Encoding too), and the
// reply's content type ("application/json; charset=utf-8") is one the server does not
// compress, so neither side pays for encoding. Compare the medians of repetitions, run in
// random order so that both see the same load of a shared machine:
//   build/bench/bench_pvnet --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchmarkServer.h"
#include "core/PVNet.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/net/HttpClient.h"

namespace {

BenchmarkServer& server() {
    static BenchmarkServer instance(R"({"id":7})", "application/json; charset=utf-8");
    return instance;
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
    platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Real);
    const std::string url = server().url("/users/info.json");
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
        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Real);
        getThroughPVNet(server().url("/users/info.json"));
        return server().lastHeaders();
    }();
    return fields;
}

bool addedByCurl(const std::string& name) {
    return name == "Host" || name == "Accept-Encoding" || name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0;
}

void httpClientGet(benchmark::State& state) {
    platform::UrlRequest request = platform::UrlRequest::withString(server().url("/users/info.json"));
    for (const auto& [name, value] : sentByPVNet()) {
        if (!addedByCurl(name)) request.setValueForHTTPHeaderField(value, name);
    }
    auto& loop = platform::RunLoop::main();
    loop.reset(platform::RunLoop::ClockKind::Real);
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
    const std::string url = server().url("/users/info.json");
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
    // The request log line of every GET would dominate the figures; it goes to a sink.
    platform::Log::Capture quiet;
    // No token stored: requests go without the authorization field.
    platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
