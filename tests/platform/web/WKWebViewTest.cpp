/*
 * Tests WKWebView behaviour seen through the simulated site, on the kinds-contract fixture with
 * its backend fixed to the simulated one, plus a class-registry check. Views come from
 * makeWKWebView and pages load with loadAndWait. Results are read from the fixture's navigation
 * delegate, the site's received headers, the engine's script answers or an observer registered on
 * the view.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/web/ClassRegistry.h"
#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/testing/SimulatedWebContext.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/webcontract/KindsContract.h"
#include "tests/platform/webcontract/SimulatedBackend.h"

using namespace platform;

// What the simulated site alone shows of the WKWebView kind: the title known at a load's
// end, its progress steps, cookies kept apart by process pool, and the backend chosen
// anew. The kind's rules on every backend are the kinds contract
// (tests/platform/webcontract).

namespace {

class WKWebViewTest : public parvela::test::KindsContract {
protected:
    // Overriding makeBackend replaces the parameter's backend, so these plain TEST_F tests always
    // run on the simulated site.
    std::unique_ptr<parvela::test::ContractBackend> makeBackend() override {
        return std::make_unique<parvela::test::SimulatedBackend>();
    }
};

// Keeps each report with its key path and change, and the last object reported, so a test can
// check both the values and which view sent them.
class ProgressObserver : public KeyValueObserver {
public:
    std::vector<std::pair<std::string, KeyValueChange>> reports;
    const void* lastObject = nullptr;
    void observeValueForKeyPath(const std::string& keyPath, const void* object, const KeyValueChange& change) override {
        reports.emplace_back(keyPath, change);
        lastObject = object;
    }
};

TEST_F(WKWebViewTest, TitleIsThePagesWhenTheLoadFinishes) {
    auto webView = makeWKWebView();
    loadAndWait(*webView, "/");
    EXPECT_EQ(navigationDelegate->titleAtFinish, "Home");
}

TEST_F(WKWebViewTest, UndecidedNavigationIsLoggedWithoutTheAccessToken) {
    auto webView = makeWKWebView();
    // With a delegate that never answers, the navigation ends up cancelled. The logged address
    // keeps the access_token key but drops its value, while token_type stays.
    navigationDelegate->answer = parvela::test::RecordingNavigationDelegate::Answer::Never;
    Log::Capture log;
    webView->loadRequest(UrlRequest::withString("http://site.test/cb#access_token=SECRET&token_type=bearer"));
    ASSERT_TRUE(waitUntil([&] { return log.contains("cancelled"); }));
    EXPECT_TRUE(log.contains("navigation to http://site.test/cb#access_token=&token_type=bearer cancelled"));
    EXPECT_FALSE(log.contains("SECRET"));
}

TEST_F(WKWebViewTest, ProgressReportsReachRegisteredObserversWithTheViewAsObject) {
    auto webView = makeWKWebView();
    auto observer = std::make_shared<ProgressObserver>();
    // Asking for new and old values puts both in every change, so the second report's old value is
    // the first's new one, 0.1.
    Observation observation = webView->addObserver(observer, "estimatedProgress", {.newValue = true, .oldValue = true});
    loadAndWait(*webView, "/");
    std::vector<double> values;
    for (const auto& [keyPath, change] : observer->reports) {
        EXPECT_EQ(keyPath, "estimatedProgress");
        values.push_back(*change.newValue->numberValue());
    }
    EXPECT_EQ(values, (std::vector<double>{0.1, 0.5, 1.0}));
    EXPECT_EQ(*observer->reports[1].second.oldValue, Value(0.1));
    EXPECT_TRUE(KeyValueObserver::isObject(observer->lastObject, webView.get()));

    // After end(), the reload sends no more reports, so the count stays at the three from the
    // first load. ends() reaching 2 waits for the reload to finish.
    observation.end();
    webView->reload();
    ASSERT_TRUE(waitUntil([&] { return navigationDelegate->ends() == 2; }));
    EXPECT_EQ(observer->reports.size(), 3u);
}

// On WebKitGTK one website store serves every pool (the user's one cookie jar).
TEST_F(WKWebViewTest, WebViewsOfAnotherProcessPoolHaveCookiesOfTheirOwn) {
    // The two views do not share cookies: the cookie /signin sets is neither sent with the second
    // view's request nor visible to its script.
    auto first = makeWKWebView();
    loadAndWait(*first, "/signin");
    auto separate = makeWKWebView();
    loadAndWait(*separate, "/article");
    EXPECT_EQ(receivedHeader("/article", "Cookie"), std::nullopt);
    EXPECT_EQ(separate->engine().evaluateScriptNow("document.cookie"), Value(""));
}

TEST_F(WKWebViewTest, ProcessPoolFollowsANewlyInstalledBackend) {
    WKWebViewConfiguration configuration;
    // The pool's context is looked up on each call: it is the same for two calls in a row, and
    // different once a new backend is installed.
    auto before = configuration.processPool()->context();
    EXPECT_EQ(configuration.processPool()->context(), before);
    SimulatedWebContext::installBackend(std::make_shared<SimulatedSite>());
    EXPECT_NE(configuration.processPool()->context(), before);
}

TEST(ClassRegistry, BothEngineKindsExistUntilATestHidesOne) {
    EXPECT_TRUE(ClassRegistry::classNamed("WKWebView"));
    EXPECT_TRUE(ClassRegistry::classNamed("UIWebView"));
    EXPECT_FALSE(ClassRegistry::classNamed("WKWebViewX"));
    {
        // The name is hidden only while this object lives; after the block it is found again.
        ClassRegistry::Hidden hidden("WKWebView");
        EXPECT_FALSE(ClassRegistry::classNamed("WKWebView"));
    }
    EXPECT_TRUE(ClassRegistry::classNamed("WKWebView"));
}

} // namespace
