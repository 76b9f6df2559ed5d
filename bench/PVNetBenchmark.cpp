// What a signed-in API GET through PVNet costs beside a plain libcurl GET of the same reply,
// against a loopback server in another process. As in the application, the run loop is
// driven by GLib's main context and the token comes from the Secret Service keychain,
// signed in: run it on a private keyring,
//   scripts/with-keyring.sh build/bench/bench_pvnet [--rounds=101] [--gets=30]
//
// Three sides send the same traffic: PVNet (request manager, transfer, judging, hand-back
// on the main run loop), the HTTP client alone (the transfer on the main run loop without
// PVNet's per-request work) and, as the floor, a plain libcurl loop on one reused handle.
// The others send the header fields PVNet's request carried (its Authorization and
// Accept-Encoding too); the reply's content type ("application/json; charset=utf-8") is
// one the server does not compress. The server closes a connection after 5 requests, so
// one GET in five of every side opens one: the connecting counts, as in the application,
// whose calls are too far apart to find their connection still open.
//
// The ratio is defined per round: each round runs a block of GETs of every side, one after
// the other, in an order that turns around every round, and divides PVNet's time per GET
// by curl's in that round, so both sides of a ratio met the same load of a shared machine.
// Printed: every side's time per GET and the ratios, median and range over the rounds, for
// the wall time a caller waits (the goal's measure) and for this process's CPU time (all
// its threads: the client's own work, without the server's).
//
// Instructions per GET: run it under callgrind (bench/pvnet_instructions.sh); every block
// then dumps its own counts.
//
// With Google Benchmark's flags (--benchmark_filter=pvnetGet ...) it runs the sides alone
// as benchmarks instead, for profiling one of them.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PARVELA_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchmarkServer.h"
#include "core/PVLogin.h"
#include "core/PVNet.h"
#include "core/Settings.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/desktop/SecretServiceKeychain.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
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
        url, std::nullopt, PVNet::methodGET, [&](const std::optional<platform::Value>&) { done = true; },
        [&](const platform::Error& error) {
            failure = error;
            done = true;
        });
    platform::RunLoop::main().runUntil([&] { return done; });
    return failure;
}

// The header fields of PVNet's request, taken once, from a request PVNet sends first, so
// that the order the sides run in does not matter. curl adds Host and Accept-Encoding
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

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// A side sends one GET a call and says whether it succeeded.
using Side = std::function<bool()>;

Side pvnetSide() {
    return [url = remoteUrl("/users/info.json")] { return !getThroughPVNet(url); };
}

Side httpClientSide() {
    platform::UrlRequest request = platform::UrlRequest::withString(remoteUrl("/users/info.json"));
    for (const auto& [name, value] : sentByPVNet()) {
        if (!addedByCurl(name)) request.setValueForHTTPHeaderField(value, name);
    }
    return [request = std::move(request), client = platform::HttpClient()] {
        bool done = false;
        bool ok = false;
        client.send(request, [&](platform::HttpResult result) {
            ok = result.ok();
            done = true;
        });
        platform::RunLoop::main().runUntil([&] { return done; });
        return ok;
    };
}

// One handle for the life of the process, reused by every GET, as a plain curl loop would.
Side curlSide() {
    static const std::string url = remoteUrl("/users/info.json");
    static curl_slist* fields = [] {
        curl_slist* list = nullptr;
        for (const auto& [name, value] : sentByPVNet()) {
            if (!addedByCurl(name)) list = curl_slist_append(list, (name + ": " + value).c_str());
        }
        return list;
    }();
    static CURL* curl = [] {
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, fields);
        return handle;
    }();
    return [] { return curl_easy_perform(curl) == CURLE_OK; };
}

void runAsBenchmark(benchmark::State& state, const Side& side) {
    for (auto _ : state) {
        if (!side()) state.SkipWithError("GET failed");
    }
}

void pvnetGet(benchmark::State& state) { runAsBenchmark(state, pvnetSide()); }
BENCHMARK(pvnetGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
void httpClientGet(benchmark::State& state) { runAsBenchmark(state, httpClientSide()); }
BENCHMARK(httpClientGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
void curlGet(benchmark::State& state) { runAsBenchmark(state, curlSide()); }
BENCHMARK(curlGet)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The comparison ----

// Standard error goes to the null device; the program's own messages to `report`.
FILE* g_report = stderr;
bool nullLog() {
    int kept = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (kept < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) return false;
    ::close(null);
    g_report = ::fdopen(kept, "w");
    return g_report != nullptr;
}

struct Cost {
    double wall = 0; // µs per GET
    double cpu = 0;  // µs per GET, all of this process's threads
};

double processCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One block of GETs of one side; under callgrind, its instruction counts go to a dump of
// their own, named after the side.
Cost block(const char* name, const Side& side, int gets) {
#ifdef PARVELA_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = processCpuMicroseconds();
    for (int i = 0; i < gets; ++i) {
        if (!side()) {
            std::fprintf(g_report, "%s: a GET failed\n", name);
            std::exit(1);
        }
    }
    double cpu = processCpuMicroseconds() - cpuStart;
    std::chrono::duration<double, std::micro> wall = std::chrono::steady_clock::now() - wallStart;
#ifdef PARVELA_CALLGRIND
    const std::string dumpName = std::string(name) + " " + std::to_string(gets) + " GETs";
    CALLGRIND_DUMP_STATS_AT(dumpName.c_str());
#else
    (void)name;
#endif
    return {wall.count() / gets, cpu / gets};
}

struct Spread {
    double median, lowQuartile, highQuartile, low, high;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double fraction) {
        double position = fraction * static_cast<double>(values.size() - 1);
        auto below = static_cast<std::size_t>(position);
        double above = position - static_cast<double>(below);
        return below + 1 < values.size() ? values[below] * (1 - above) + values[below + 1] * above : values[below];
    };
    return {at(0.5), at(0.25), at(0.75), values.front(), values.back()};
}

// A row of medians, the middle half in parentheses and the whole range in brackets.
void printRow(const char* label, const std::vector<Cost>& costs, int decimals) {
    std::vector<double> wall, cpu;
    for (const auto& cost : costs) {
        wall.push_back(cost.wall);
        cpu.push_back(cost.cpu);
    }
    std::printf("%-20s", label);
    for (const Spread& s : {spreadOf(wall), spreadOf(cpu)}) {
        char cell[96];
        std::snprintf(cell, sizeof cell, "%.*f (%.*f-%.*f) [%.*f-%.*f]", decimals, s.median, decimals, s.lowQuartile,
                      decimals, s.highQuartile, decimals, s.low, decimals, s.high);
        std::printf("  %-36s", cell);
    }
    std::printf("\n");
}

int optionOr(int argc, char** argv, std::string_view name, int fallback) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
            return std::max(1, std::atoi(argv[i] + name.size() + 1));
        }
    }
    return fallback;
}

int compare(int rounds, int gets) {
    struct Named {
        const char* name;
        Side side;
        std::vector<Cost> costs;
    };
    std::vector<Named> sides{{"curl", curlSide(), {}}, {"httpclient", httpClientSide(), {}}, {"pvnet", pvnetSide(), {}}};
    // Unmeasured: connections opened, caches warm.
    for (auto& side : sides) block("warm-up", side.side, gets);
    for (int round = 0; round < rounds; ++round) {
        // Forwards in even rounds, backwards in odd ones: no side always runs after another.
        for (std::size_t i = 0; i < sides.size(); ++i) {
            auto& side = sides[round % 2 ? sides.size() - 1 - i : i];
            side.costs.push_back(block(side.name, side.side, gets));
        }
    }
    auto ratios = [&](const Named& side) {
        std::vector<Cost> per;
        for (int round = 0; round < rounds; ++round) {
            per.push_back({side.costs[round].wall / sides[0].costs[round].wall,
                           side.costs[round].cpu / sides[0].costs[round].cpu});
        }
        return per;
    };
    std::printf("A signed-in GET, %d rounds of %d GETs a side, sides alternating.\n"
                "Median (middle half) [range] over the rounds; ratios per round, to plain libcurl's in the same round.\n",
                rounds, gets);
    std::printf("%-22s%-38s%s\n", "", "wall time, us/GET", "CPU time of this process, us/GET");
    printRow("plain libcurl", sides[0].costs, 1);
    printRow("HTTP client", sides[1].costs, 1);
    printRow("PVNet", sides[2].costs, 1);
    printRow("HTTP client / curl", ratios(sides[1]), 2);
    printRow("PVNet / curl", ratios(sides[2]), 2);
    return 0;
}

bool asksForGoogleBenchmark(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--benchmark_")) return true;
    }
    return false;
}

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

    // Every GET writes its log line to standard error, as in the application; the cheapest
    // place it can go is the null device (a terminal or the journal would cost more).
    if (!nullLog()) return 1;
    platform::GLibRunLoopDriver driver;
    // Signed in: the token in the Secret Service, as the application keeps it.
    platform::Keychain::install(std::make_shared<platform::SecretServiceKeychain>());
    if (!platform::Keychain::current().setText("bench-token", PVKeychainService(), PVLogin::tokenAccount).ok()) {
        std::fprintf(g_report, "no Secret Service to sign in with: run it as scripts/with-keyring.sh %s\n", argv[0]);
        return 1;
    }
    if (!asksForGoogleBenchmark(argc, argv)) return compare(optionOr(argc, argv, "--rounds", 101), optionOr(argc, argv, "--gets", 30));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
