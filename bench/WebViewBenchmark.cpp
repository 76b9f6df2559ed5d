// What each further web screen costs on WebKitGTK: the wall time until the last of N web
// views on the shared context has finished loading a page from a loopback server, and the
// resident memory of the application with its WebKit processes (web processes and the
// network process) at that moment; beside the same for one bare WebKitGTK view made
// without the platform layer.
//
// And what a web screen adds after each page: the time from WebKitGTK's load-finished to
// the end of the base screen's finish hook, which waits for the page title (and two more
// scripts) in nested runs of the main loop; median over many loads of a loopback page.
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

#include <algorithm>
#include <optional>

#include "bench/BenchmarkServer.h"
#include "bench/ProcessMemory.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngineView.h"
#include "web/PVShareCookiesManager.h"
#include "web/PVWebViewBaseController.h"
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

// A web screen as the tab screens are: it notes when each finish hook has returned.
class TimedScreen : public PVWebViewBaseController {
public:
    int finishes = 0;
    std::chrono::steady_clock::time_point hookEnded;

    // Each iteration loads its page itself.
    std::optional<std::string> defaultURL() override { return std::nullopt; }
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override {
        PVWebViewBaseController::finishLoadOrNavigation(request, webView);
        hookEnded = std::chrono::steady_clock::now();
        ++finishes;
    }
};

// When WebKitGTK itself said that the view's load finished: an emission hook runs before
// every handler of the signal, the engine's own included.
struct LoadFinishedProbe {
    GtkWidget* widget = nullptr;
    std::chrono::steady_clock::time_point finished;

    static gboolean hook(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
        auto* probe = static_cast<LoadFinishedProbe*>(data);
        if (count >= 2 && g_value_get_object(&values[0]) == probe->widget &&
            g_value_get_enum(&values[1]) == WEBKIT_LOAD_FINISHED) {
            probe->finished = std::chrono::steady_clock::now();
        }
        return TRUE;
    }
};

// From WebKitGTK's load-finished to the end of the base screen's finish hook, per load of
// the loopback page into one warm screen (the WKWebView path).
void screenFinishHook(benchmark::State& state) {
    platform::WebKitEngineContext::install();
    platform::Log::Capture quiet; // the screen logs every address it checks
    auto screen = platform::ViewController::make<TimedScreen>();
    screen->view();
    auto& engineView = dynamic_cast<platform::WebEngineView&>(*screen->webView()->providerView());
    LoadFinishedProbe probe{platform::WebKitEngine::of(engineView.engine())->widget(), {}};
    guint signal = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
    gulong hook = g_signal_add_emission_hook(signal, 0, &LoadFinishedProbe::hook, &probe, nullptr);

    std::vector<double> samples;
    int index = 0;
    for (auto _ : state) {
        int before = screen->finishes;
        screen->webView()->loadRequestFromString(articleUrl(index++));
        if (!iterateUntil([&] { return screen->finishes > before; })) {
            state.SkipWithError("the load did not finish");
            break;
        }
        double seconds = std::chrono::duration<double>(screen->hookEnded - probe.finished).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        quiet.clear();
    }
    g_signal_remove_emission_hook(signal, hook);
    screen.reset();
    // The shared configuration's pool lets go of this context (and so its processes end)
    // by taking one of a new installation.
    platform::WebKitEngineContext::install();
    PVShareCookiesManager::shareCookies()->wkProcessPoll()->context();
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2] * 1000;
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10] * 1000;
}

BENCHMARK(bareView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(viewsOnSharedContext)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(screenFinishHook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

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
    // The screen's user defaults too.
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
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
