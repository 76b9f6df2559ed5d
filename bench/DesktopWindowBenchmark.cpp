// The desktop window against a bare WebKitGTK window loading the same page, as ratios:
// - start: from starting a process until its first page has finished loading and has
//   been painted in its window (a new process each iteration, as a user starts it);
// - memory: the total of the process and its WebKit processes with eight web views
//   loaded, in the desktop window, against the same eight web views in no window.
// - relayout: one relayout of a tab screen with a page pushed onto it, at a new window
//   size (the tree laid out at the size, the web widgets placed), the median of many
//   within a child; it must stay under a frame (16 ms).
// Each measurement runs in a child process (this program again, with "--child MODE
// URL"), which reports on its standard output; the page comes from a loopback server of
// the parent.
//
// It needs a display and is not part of the tests; run it by hand:
//   scripts/with-display.sh build-<yours>/bench/bench_desktop_window
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchmarkServer.h"
#include "bench/ProcessMemory.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/WKWebView.h"

namespace {

constexpr int memoryViews = 8;

std::string contentPage() {
    std::ostringstream page;
    page << "<html><head><title>Article</title><style>body{font:16px sans-serif;margin:12px}"
            "p{line-height:1.5}</style></head><body><h1>Article</h1>";
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        page << "<p>Paragraph " << paragraph
             << ": the quick brown fox jumps over the lazy dog, again and again, to fill a line or two.</p>";
    }
    page << "</body></html>";
    return page.str();
}

std::string self;

// Runs this program as a child in `mode`; answers the first line it prints, and the
// seconds from its start until that line came.
std::pair<std::string, double> runChild(const std::string& mode, const std::string& url) {
    std::string command = "'" + self + "' --child " + mode + " '" + url + "'";
    auto begin = std::chrono::steady_clock::now();
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return {"", 0};
    char line[256] = {};
    std::string answer = std::fgets(line, sizeof line, child) ? line : "";
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ::pclose(child);
    return {answer, seconds};
}

BenchmarkServer& site() {
    static BenchmarkServer shared(contentPage(), "text/html; charset=utf-8");
    return shared;
}

// Both windows start in turn, in alternating order, so that a busy machine weighs on
// both alike; the ratio is the desktop window's time over the bare window's.
void startToPainted(benchmark::State& state) {
    // A first start of each makes its stores and caches (the desktop window's cookie
    // store, the fonts' caches): later starts find them, as a user's do.
    for (const char* mode : {"bare", "window"}) runChild(mode, site().url("/article"));
    double bare = 0, desktop = 0;
    int round = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (const char* mode : round++ % 2 ? std::vector{"window", "bare"} : std::vector{"bare", "window"}) {
            auto [answer, took] = runChild(mode, site().url("/article"));
            if (answer != "painted\n") state.SkipWithError((std::string(mode) + " answered: " + answer).c_str());
            (std::string(mode) == "bare" ? bare : desktop) += took;
            seconds += took;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["bare_ms"] = bare * 1000 / round;
    state.counters["desktop_ms"] = desktop * 1000 / round;
    state.counters["ratio"] = desktop / bare;
}

// Eight web views loaded, in no window and in the desktop window, in turn; the ratio is
// the window's total (proportional) memory over the views' alone.
void memoryOfEightViews(benchmark::State& state) {
    double alone = 0, shown = 0;
    int round = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (const char* mode : {"alone", "shown"}) {
            auto [answer, took] = runChild(mode, site().url("/article"));
            double proportional = 0, total = 0;
            if (std::sscanf(answer.c_str(), "memory %lf %lf", &proportional, &total) != 2) {
                state.SkipWithError((std::string(mode) + " answered: " + answer).c_str());
            }
            (std::string(mode) == "alone" ? alone : shown) += proportional;
            seconds += took;
        }
        ++round;
        state.SetIterationTime(seconds);
    }
    state.counters["alone_pss_MB"] = alone / round;
    state.counters["window_pss_MB"] = shown / round;
    state.counters["ratio"] = shown / alone;
}

// The child's median, smallest and largest time of one relayout, in milliseconds.
void relayoutAtANewSize(benchmark::State& state) {
    std::vector<double> medians, smallest, largest;
    for (auto _ : state) {
        auto [answer, took] = runChild("relayout", site().url("/article"));
        double median = 0, low = 0, high = 0;
        if (std::sscanf(answer.c_str(), "relayout %lf %lf %lf", &median, &low, &high) != 3) {
            state.SkipWithError(("relayout answered: " + answer).c_str());
        }
        medians.push_back(median);
        smallest.push_back(low);
        largest.push_back(high);
        state.SetIterationTime(median / 1000);
    }
    std::sort(medians.begin(), medians.end());
    state.counters["median_ms"] = medians.empty() ? 0 : medians[medians.size() / 2];
    state.counters["min_ms"] = smallest.empty() ? 0 : *std::min_element(smallest.begin(), smallest.end());
    state.counters["max_ms"] = largest.empty() ? 0 : *std::max_element(largest.begin(), largest.end());
}

BENCHMARK(startToPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(memoryOfEightViews)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(relayoutAtANewSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Children.

void answer(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Answers "painted" and ends the process at the view's first drawing after its page has
// finished loading (which asks for one).
void answerWhenPaintedAfterLoad(GtkWidget* view) {
    static bool finished = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* loading, WebKitLoadEvent event, gpointer) {
                         if (event != WEBKIT_LOAD_FINISHED) return;
                         finished = true;
                         gtk_widget_queue_draw(GTK_WIDGET(loading));
                     }),
                     nullptr);
    g_signal_connect_after(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) -> gboolean {
                               if (!finished) return FALSE;
                               answer("painted");
                               std::_Exit(0);
                           }),
                           nullptr);
}

int bareChild(const std::string& url) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 375, 667);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    answerWhenPaintedAfterLoad(view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

int windowChild(const std::string& url) {
    platform::GLibRunLoopDriver driver;
    platform::WebKitEngineContext::install();
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto webView = std::make_shared<platform::WKWebView>(window->bounds());
    window->addSubview(webView);
    platform::DesktopWindow shown(window);
    shown.show();
    answerWhenPaintedAfterLoad(platform::WebKitEngine::of(webView->engine())->widget());
    webView->loadRequest(platform::UrlRequest::withString(url));
    platform::RunLoop::main().runUntil([] { return false; }, 60);
    return 1;
}

int memoryChild(const std::string& url, bool shownInWindow) {
    platform::GLibRunLoopDriver driver;
    platform::WebKitEngineContext::install();
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    std::unique_ptr<platform::DesktopWindow> shown;
    if (shownInWindow) {
        shown = std::make_unique<platform::DesktopWindow>(window);
        shown->show();
    }
    std::vector<std::shared_ptr<platform::WKWebView>> webViews;
    for (int index = 0; index < memoryViews; ++index) {
        webViews.push_back(std::make_shared<platform::WKWebView>(window->bounds()));
        // In the window they stand one over the other, each placed and painted.
        if (shownInWindow) window->addSubview(webViews.back());
        webViews.back()->loadRequest(platform::UrlRequest::withString(url + "/" + std::to_string(index)));
    }
    auto loaded = [&] {
        for (auto& each : webViews) {
            if (each->isLoading() || each->title() != "Article") return false;
        }
        return true;
    };
    if (!platform::RunLoop::main().runUntil(loaded, 60)) return 1;
    // Let the pages settle (and the window paint them).
    platform::RunLoop::main().runUntil([] { return false; }, 1.0);
    Resident memory = resident();
    answer("memory " + std::to_string(memory.proportional) + " " + std::to_string(memory.total));
    std::_Exit(0);
}

// A screen showing one web view over its whole view, as the tab screens do.
class PageScreen : public platform::ViewController {
public:
    std::shared_ptr<platform::WKWebView> webView = std::make_shared<platform::WKWebView>();

protected:
    void viewDidLoad() override {
        webView->setFrame(view()->bounds());
        webView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
        view()->addSubview(webView);
    }
};

int relayoutChild(const std::string& url) {
    using platform::ViewController;
    platform::GLibRunLoopDriver driver;
    platform::WebKitEngineContext::install();
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
    auto tab = ViewController::make<PageScreen>();
    auto navigation = ViewController::make<platform::NavigationController>(tab);
    auto tabs = ViewController::make<platform::TabBarController>();
    tabs->setViewControllers({navigation, ViewController::make<PageScreen>()});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    auto pushed = ViewController::make<PageScreen>();
    navigation->pushViewController(pushed, platform::Animated::No);
    platform::DesktopWindow shown(window);
    shown.show();
    tab->webView->loadRequest(platform::UrlRequest::withString(url));
    pushed->webView->loadRequest(platform::UrlRequest::withString(url + "/pushed"));
    if (!platform::RunLoop::main().runUntil([&] { return !pushed->webView->isLoading() && pushed->webView->title() == "Article"; }, 60)) {
        return 1;
    }
    const platform::Size sizes[] = {{375, 667}, {800, 600}, {320, 480}, {1280, 900}, {500, 1000}};
    std::vector<double> times;
    for (int round = 0; round < 100; ++round) {
        auto begin = std::chrono::steady_clock::now();
        platform::Size size = sizes[(round + 1) % std::size(sizes)]; // each a new size
        shown.resize(size);
        shown.update();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        // The GTK window at that size too, as after a user's resize; GTK places and paints
        // between two resizes, as between two moves of the pointer.
        gtk_window_resize(shown.gtkWindow(), static_cast<int>(size.width), static_cast<int>(size.height));
        platform::RunLoop::main().runUntil([] { return false; }, 0.02);
    }
    std::sort(times.begin(), times.end());
    answer("relayout " + std::to_string(times[times.size() / 2]) + " " + std::to_string(times.front()) + " " +
           std::to_string(times.back()));
    std::_Exit(0);
}

int child(const std::string& mode, const std::string& url) {
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    if (mode == "bare") return bareChild(url);
    if (mode == "window") return windowChild(url);
    if (mode == "alone" || mode == "shown") return memoryChild(url, mode == "shown");
    if (mode == "relayout") return relayoutChild(url);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // As in the desktop tests: Xvfb's software rendering needs WebKit's compositing off.
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    if (argc == 4 && std::string(argv[1]) == "--child") return child(argv[2], argv[3]);

    self = std::filesystem::canonical("/proc/self/exe");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run it as scripts/with-display.sh %s\n", argv[0]);
        return 1;
    }
    // The children's website stores and defaults go to a folder of their own.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("parvela-bench-" + std::to_string(::getpid()));
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        ::setenv(variable, (folder / variable).c_str(), 1);
    }
    site();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
