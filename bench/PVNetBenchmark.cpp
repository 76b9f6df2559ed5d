// Sequential GET round trips against a loopback server: through PVNet (request manager,
// transfer thread, hand-back to the main run loop) and, as the floor, a plain libcurl loop
// on one reused handle. Each benchmark runs 1,000 round trips.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "bench/BenchmarkServer.h"
#include "core/PVNet.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/InMemoryKeychain.h"

namespace {

BenchmarkServer& server() {
    static BenchmarkServer instance(R"({"id":7})", "application/json");
    return instance;
}

void pvnetGet(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    loop.reset(platform::RunLoop::ClockKind::Real);
    const std::string url = server().url("/users/info.json");
    for (auto _ : state) {
        bool done = false;
        PVNet::shareNetWork().requestJSONDataWithPath(
            url, std::nullopt, PVNet::methodGET, [&](const platform::Bytes&) { done = true; },
            [&](const platform::Error& error) { state.SkipWithError(error.localizedDescription.c_str()); done = true; });
        loop.runUntil([&] { return done; });
    }
}
BENCHMARK(pvnetGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void curlGet(benchmark::State& state) {
    const std::string url = server().url("/users/info.json");
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    for (auto _ : state) {
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(curl);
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
