// What each further web screen costs on WebKitGTK: the wall time until the last of N web
// views on the shared context has finished loading a page from a loopback server, and the
// resident memory of the application with its WebKit processes (web processes and the
// network process) at that moment; beside the same for one bare WebKitGTK view made
// without the platform layer.
//
// It needs a display and is not part of the tests; run it by hand:
//   scripts/with-display.sh build-<yours>/bench/bench_webview
//
// Every iteration starts cold: a new website store and context (so a new network process)
// and new views; the processes of one iteration have ended before the next begins. The
// views are in no window (nothing is painted), as the screens not shown are.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchmarkServer.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"

namespace {

// A page of a realistic size for the content site: a title, a style sheet, a script and
// some text.
std::string contentPage() {
    std::ostringstream page;
    page << "<html><head><title>Article</title><style>body{font:16px sans-serif;margin:12px}"
            "p{line-height:1.5}</style><script>function share(){return {title:document.title};}</script>"
            "</head><body><h1>Article</h1>";
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        page << "<p>Paragraph " << paragraph
             << ": the quick brown fox jumps over the lazy dog, again and again, to fill a line or two.</p>";
    }
    page << "<a href='/next'>next</a></body></html>";
    return page.str();
}

BenchmarkServer& site() {
    static BenchmarkServer shared(contentPage(), "text/html; charset=utf-8");
    return shared;
}

std::string articleUrl(int index) { return site().url("/article/" + std::to_string(index)); }

// The process and all its descendants.
std::vector<pid_t> processTree() {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children[parent].push_back(std::stoi(name));
    }
    std::vector<pid_t> tree{::getpid()};
    for (std::size_t next = 0; next < tree.size(); ++next) {
        for (pid_t child : children[tree[next]]) tree.push_back(child);
    }
    return tree;
}

// A "Key:  <kB> kB" line of a /proc file of the process, in megabytes.
double megabytesOf(pid_t pid, const char* file, const std::string& wanted) {
    std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
    std::string key;
    while (lines >> key) {
        if (key == wanted) {
            double kilobytes = 0;
            lines >> kilobytes;
            return kilobytes / 1024;
        }
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0; // a kernel thread, or a process already gone
}

struct Resident {
    double application = 0;
    double total = 0;
    // Shared pages (the WebKit libraries every process maps) divided among their users:
    // what the processes cost together, without counting those pages once per process.
    double proportional = 0;
    int processes = 0;
};

Resident resident() {
    Resident measured;
    for (pid_t pid : processTree()) {
        double megabytes = megabytesOf(pid, "status", "VmRSS:");
        if (pid == ::getpid()) measured.application = megabytes;
        measured.total += megabytes;
        measured.proportional += megabytesOf(pid, "smaps_rollup", "Pss:");
        ++measured.processes;
    }
    return measured;
}

bool iterateUntil(const std::function<bool()>& done, double seconds = 60) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

// Waits for the processes of the last iteration to end, so that they are not counted.
void waitForChildrenToEnd() {
    iterateUntil([] { return processTree().size() == 1; }, 10);
}

class FinishCounter : public platform::WebEngineClient {
public:
    int ended = 0;
    void didFinishNavigation(const platform::Navigation&) override { ++ended; }
    void didFailProvisionalNavigation(const platform::Navigation&, const platform::Error&) override { ++ended; }
    void didFailNavigation(const platform::Navigation&, const platform::Error&) override { ++ended; }
};

// What one iteration opens: a test that all its loads have ended, and how to close it.
struct OpenedViews {
    std::function<bool()> loadsEnded;
    std::function<void()> close;
};

// Times each iteration from before `open` until its loads have ended, and reports the
// memory of the last one, measured before it closes.
void measureColdLoads(benchmark::State& state, int views, const std::function<OpenedViews()>& open) {
    Resident memory;
    for (auto _ : state) {
        state.PauseTiming();
        waitForChildrenToEnd();
        state.ResumeTiming();
        auto begin = std::chrono::steady_clock::now();
        OpenedViews opened = open();
        if (!iterateUntil(opened.loadsEnded)) state.SkipWithError("the loads did not end");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());

        state.PauseTiming();
        memory = resident();
        opened.close();
        state.ResumeTiming();
    }
    state.counters["rss_total_MB"] = memory.total;
    state.counters["rss_app_MB"] = memory.application;
    state.counters["rss_per_view_MB"] = memory.total / views;
    state.counters["pss_total_MB"] = memory.proportional;
    state.counters["processes"] = memory.processes;
}

// N web views of the platform layer on one shared context, loading at once.
void viewsOnSharedContext(benchmark::State& state) {
    const int views = static_cast<int>(state.range(0));
    measureColdLoads(state, views, [views] {
        auto context = std::make_shared<platform::WebKitEngineContext>(std::make_shared<platform::WebKitWebsiteStore>());
        auto counter = std::make_shared<FinishCounter>();
        auto engines = std::make_shared<std::vector<std::shared_ptr<platform::WebEngine>>>();
        for (int index = 0; index < views; ++index) {
            engines->push_back(context->makeEngine());
            engines->back()->setClient(counter.get());
            engines->back()->load(platform::UrlRequest::withString(articleUrl(index)));
        }
        return OpenedViews{[counter, views] { return counter->ended == views; },
                           [engines] {
                               for (auto& engine : *engines) engine->setClient(nullptr);
                               engines->clear();
                           }};
    });
}

// One WebKitGTK view as WebKitGTK makes it, without the platform layer.
void bareView(benchmark::State& state) {
    measureColdLoads(state, 1, [] {
        WebKitWebContext* context = webkit_web_context_new();
        GtkWidget* view = webkit_web_view_new_with_context(context);
        g_object_ref_sink(view);
        auto finished = std::make_shared<bool>(false);
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         finished.get());
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), articleUrl(0).c_str());
        return OpenedViews{[finished] { return *finished; },
                           [view, context] {
                               gtk_widget_destroy(view);
                               g_object_unref(view);
                               g_object_unref(context);
                           }};
    });
}

BENCHMARK(bareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(viewsOnSharedContext)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // As in the desktop tests: Xvfb's software rendering needs WebKit's compositing off.
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run it as scripts/with-display.sh %s\n", argv[0]);
        return 1;
    }
    // The website stores of the runs go to a folder of their own, removed afterwards.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("parvela-bench-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    platform::GLibRunLoopDriver driver;
    site();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The last network process may still write its store meanwhile.
    waitForChildrenToEnd();
    std::filesystem::remove_all(folder);
    return 0;
}
