// The cost of one routing decision, which runs on the main thread inside the engine's
// navigation callback: each screen's real route list, realistic addresses (the request
// parsed beforehand), logged in. Routes whose answer would act (push a page, present a
// screen) find no screen behind them and answer at once, so the figure is the decision.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVWebViewBlankRoute.h"
#include "routing/PVWebViewLoginSuccessRoute.h"
#include "routing/PVWebViewLogoutSuccessRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "routing/PVWebViewWechatLoginRoute.h"
#include "routing/PVWebViewWeiboLoginRoute.h"
#include "web/PVWebViewRouter.h"

namespace {

using platform::UrlRequest;

const std::weak_ptr<PVWebViewBaseController> noScreen;

// Logged in, "logoutFlag" asking, in a defaults file of the benchmark's own.
void prepareDefaults() {
    static const bool prepared = [] {
        auto folder = std::filesystem::temp_directory_path() / "parvela-bench-router";
        std::filesystem::create_directories(folder);
        platform::UserDefaults::resetStandard(folder / "defaults.plist");
        platform::UserDefaults::standard().setObject(platform::Value("true"), "isLogin");
        platform::UserDefaults::standard().setObject(platform::Value("false"), "logoutFlag");
        return true;
    }();
    (void)prepared;
}

// What pages ask for: a site page, a page holding "home", a sub-resource elsewhere, a
// blank document, a login redirect, a sign-out address the state machine cancels.
std::vector<UrlRequest> requests() {
    const std::string site = PVSiteRoot();
    return {
        UrlRequest::withString(site + "/pitches/12345?from=home#comments"),
        UrlRequest::withString(site + "/users/7/follows?page=3"),
        UrlRequest::withString("https://cdn.example.net/assets/app.js?v=20261214"),
        UrlRequest::withString("about:blank"),
        UrlRequest::withString("https://login_success/?access_token=abc&token_type=bearer&return_to=https%3A%2F%2Fx"),
        UrlRequest::withString(site + "/logout?via=menu"),
        UrlRequest::withString(site + "/home?tab=likes"),
        UrlRequest::withString(PVAccountAuthPrefix() + "github"),
    };
}

void decide(benchmark::State& state, PVWebViewRouter& router) {
    prepareDefaults();
    const auto asked = requests();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(router.route(asked[i]));
        i = (i + 1) % asked.size();
    }
}

void homeTab(benchmark::State& state) {
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewBlankRoute>()).addRoute(std::make_shared<PVWebViewPushRoute>(noScreen));
    decide(state, router);
}
BENCHMARK(homeTab);

void mineTab(benchmark::State& state) {
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<PVWebViewLogoutSuccessRoute>(noScreen))
        .addRoute(std::make_shared<PVMineWebViewPushRoute>(noScreen));
    decide(state, router);
}
BENCHMARK(mineTab);

void pushedPage(benchmark::State& state) {
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewWechatLoginRoute>(noScreen))
        .addRoute(std::make_shared<PVWebViewWeiboLoginRoute>(noScreen))
        .addRoute(std::make_shared<PVWebViewLoginSuccessRoute>(noScreen));
    // The login redirect would sign in: leave it out of this list's requests.
    prepareDefaults();
    auto asked = requests();
    asked.erase(asked.begin() + 4);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(router.route(asked[i]));
        i = (i + 1) % asked.size();
    }
}
BENCHMARK(pushedPage);

} // namespace

BENCHMARK_MAIN();
