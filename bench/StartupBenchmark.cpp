// Start-up of the whole application, headless: a fresh defaults file, the app delegate's
// steps, the storyboard's tab bar and screens, until the home tab's page has finished
// loading on the simulated site. The run loop is on the virtual clock, so the figure is
// the work done; the delegate's 0.3 s sleep and the site's load steps pass as virtual
// time, which is reported apart (counter "virtual_s").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/AppDelegate.h"
#include "core/Settings.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/WebEngineView.h"
#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/testing/SimulatedWebContext.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "shell/PVMainTabBarController.h"
#include "web/PVWebViewBaseController.h"

namespace {

bool homePageFinished(AppDelegate& delegate) {
    auto* tabs = dynamic_cast<platform::TabBarController*>(delegate.window()->rootViewController().get());
    auto& stack = dynamic_cast<platform::NavigationController&>(*tabs->viewControllers().front());
    auto home = std::dynamic_pointer_cast<PVWebViewBaseController>(stack.topViewController());
    if (!home || !home->webView()) return false;
    auto* view = dynamic_cast<platform::WebEngineView*>(home->webView()->providerView().get());
    auto* engine = platform::SimulatedWebEngine::of(view->engine());
    return engine && engine->url() && !engine->isLoading();
}

void BM_StartUpToHomePageFinished(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("parvela-bench-startup-" + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    auto site = std::make_shared<platform::SimulatedSite>();
    for (const char* path : {"/", "/pitches/search", "/users/messages?s=parvela", "/home", "/login"}) {
        site->addPage(PVSiteRoot() + path, {.title = path});
    }
    platform::SimulatedWebContext::installBackend(site);
    registerApplicationClasses();
    double virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Virtual);
        platform::NotificationCenter::defaultCenter().removeAll();
        platform::UserDefaults::resetStandard(folder / "defaults.plist");
        platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
        platform::PushClient::install(std::make_shared<platform::LocalPushClient>());
        platform::Application::shared().reset();
        state.ResumeTiming();

        auto delegate = std::make_shared<AppDelegate>();
        platform::Application::shared().launch(delegate);
        while (!homePageFinished(*delegate)) platform::RunLoop::main().advance(0.01);
        virtualSeconds = platform::RunLoop::main().now();

        state.PauseTiming();
        platform::Application::shared().reset();
        delegate.reset();
        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Virtual);
        state.ResumeTiming();
    }
    state.counters["virtual_s"] = virtualSeconds;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartUpToHomePageFinished)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
