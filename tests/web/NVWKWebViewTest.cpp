#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "web/NVWKWebView.h"
#include "web/PVShareCookiesManager.h"

using namespace platform;

namespace {

// Stands for a screen's engine delegate: records every request put to it, allows those
// not refused, and loads a new-window request into the same web view.
class ScreenDelegate : public WKNavigationDelegate, public WKUIDelegate {
public:
    std::vector<std::string> checked;
    std::vector<std::string> refused;
    std::vector<std::string> failures;
    int finished = 0;

    void decidePolicyForNavigationAction(WKWebView&, const NavigationAction& action, const DecisionHandler& handler) override {
        checked.push_back(action.request.absoluteString());
        bool refuse = std::find(refused.begin(), refused.end(), action.request.absoluteString()) != refused.end();
        handler(refuse ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow);
    }
    void didFinishNavigation(WKWebView&, const Navigation&) override { ++finished; }
    void didFailProvisionalNavigation(WKWebView&, const Navigation&, const Error& error) override {
        failures.push_back(std::to_string(error.code));
    }
    std::shared_ptr<WKWebView> createWebViewWithConfiguration(WKWebView& webView, const WKWebViewConfiguration&,
                                                              const NavigationAction& action, const WindowFeatures&) override {
        if (!action.isMainFrame()) webView.loadRequest(action.request);
        return nullptr;
    }
};

class NVWKWebViewTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        site->addPage("http://site.test/", {.title = "Home",
                                            .links = {{"http://site.test/article"}, {"http://site.test/pop", LinkTarget::NewWindow}},
                                            .scripts = {{"throws()", ScriptResult(WebErrors::scriptException("ReferenceError: x"))},
                                                        {"count()", ScriptResult(Value(42))}}});
        site->addPage("http://site.test/article", {.title = "Article"});
        site->addPage("http://site.test/pop", {.title = "Pop"});
        site->addPage("http://site.test/untitled", {});
        site->addPage("http://site.test/moved", {.redirectTo = "http://site.test/article"});
        webView->setDelegateViews(delegate);
    }
    SimulatedWebEngine& engine() { return *SimulatedWebEngine::of(webView->engine()); }
    std::string remembered() { return webView->request() ? webView->request()->absoluteString() : "(none)"; }

    std::shared_ptr<NVWKWebView> webView = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455});
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

TEST_F(NVWKWebViewTest, RememberedRequestStaysWhileTheShownAddressFollowsLinks) {
    EXPECT_FALSE(webView->request()) << "nothing before the first load";
    webView->loadRequestFromString("http://site.test/");
    settle();
    ASSERT_TRUE(engine().tapLink("http://site.test/article"));
    settle();
    EXPECT_EQ(remembered(), "http://site.test/");
    EXPECT_EQ(webView->currentURL()->absoluteString(), "http://site.test/article");
    EXPECT_EQ(webView->URL()->absoluteString(), "http://site.test/article");
}

TEST_F(NVWKWebViewTest, EngineNavigationsLeaveTheRememberedRequest) {
    webView->loadRequestFromString("http://site.test/moved");
    settle();
    EXPECT_EQ(webView->currentURL()->absoluteString(), "http://site.test/article");
    webView->loadRequestFromString("http://site.test/");
    settle();
    webView->goBack();
    settle();
    webView->reload();
    settle();
    EXPECT_EQ(webView->currentURL()->absoluteString(), "http://site.test/article");
    EXPECT_EQ(remembered(), "http://site.test/");
}

TEST_F(NVWKWebViewTest, EveryLoadRequestIsRememberedWhoeverCallsIt) {
    platform::WKWebView& asPlatformView = *webView;
    asPlatformView.loadRequest(UrlRequest::withString("http://site.test/article"));
    EXPECT_EQ(remembered(), "http://site.test/article") << "remembered before the engine loads";
    settle();

    // A new-window link: the delegate loads it into the same view through loadRequest.
    webView->loadRequestFromString("http://site.test/");
    settle();
    delegate->checked.clear();
    engine().tapLink("http://site.test/pop");
    settle();
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{"http://site.test/pop", "http://site.test/pop"}))
        << "asked once for the new-window action and once for the load in this view";
    EXPECT_EQ(remembered(), "http://site.test/pop");
    EXPECT_EQ(webView->title(), "Pop");
}

TEST_F(NVWKWebViewTest, AddressesThatFormNoUrlRequestNothingAndBreakNothing) {
    for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>(""),
                                            std::optional<std::string>("http://bad host/"), std::optional<std::string>("%zz")}) {
        webView->loadRequestFromString(text);
        settle();
        ASSERT_TRUE(webView->request()) << "the request without address is still remembered";
        EXPECT_FALSE(webView->request()->url());
    }
    EXPECT_TRUE(delegate->checked.empty());
    EXPECT_TRUE(site->receivedRequests().empty());
    EXPECT_FALSE(webView->currentURL());

    webView->loadRequestFromString("http://site.test/");
    settle();
    EXPECT_EQ(webView->title(), "Home") << "the engine still loads afterwards";
}

TEST_F(NVWKWebViewTest, UnknownAddressFailsAsALoadAndTheViewGoesOn) {
    webView->loadRequestFromString("http://unknown.test/");
    settle();
    EXPECT_EQ(delegate->failures, (std::vector<std::string>{"-1003"}));
    EXPECT_EQ(remembered(), "http://unknown.test/");
    webView->loadRequestFromString("http://site.test/");
    settle();
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(NVWKWebViewTest, SubFrameRequestsReachTheDelegateLikePageRequests) {
    site->addPage("http://site.test/framed", {.title = "Framed", .frames = {"http://video.test/embed"}});
    webView->loadRequestFromString("http://site.test/framed");
    settle();
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{"http://site.test/framed", "http://video.test/embed"}));
}

TEST_F(NVWKWebViewTest, BlockingEvaluationGivesTheValueAsText) {
    webView->loadRequestFromString("http://site.test/");
    settle();
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("count()"), "42");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("undefinedThing"), std::nullopt);
    webView->loadRequestFromString("http://site.test/untitled");
    settle();
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_F(NVWKWebViewTest, ThrowingScriptGivesNothingAndLogs) {
    webView->loadRequestFromString("http://site.test/");
    settle();
    Log::Capture log;
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("throws()"), std::nullopt);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"evaluateJavaScript error : ReferenceError: x"}));
}

TEST_F(NVWKWebViewTest, WaitServesTheRunLoopAndASecondWaitInsideIt) {
    webView->loadRequestFromString("http://site.test/");
    settle();
    site->setScriptDelay(0.5);
    std::optional<std::string> inner;
    bool timerRan = false;
    RunLoop::main().postAfter(0.1, [&] {
        timerRan = true;
        inner = webView->stringByEvaluatingJavaScriptFromString("count()");
    });
    std::optional<std::string> outer = webView->stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(inner, "42");
    EXPECT_EQ(outer, "Home");
}

TEST_F(NVWKWebViewTest, WaitEndsWhenTheEngineLosesTheEvaluation) {
    webView->loadRequestFromString("http://site.test/");
    settle();
    site->setLosesScripts(true);
    Log::Capture log;
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), std::nullopt);
    EXPECT_TRUE(log.contains("evaluateJavaScript error : "));
}

TEST_F(NVWKWebViewTest, EvaluationBeforeAnyLoadAnswersForTheEmptyPage) {
    webView->loadRequestFromString("http://site.test/");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_F(NVWKWebViewTest, ScalingSetterChangesNothingAndGesturesFlagIsTheEngines) {
    webView->setScalesPagesToFit(true);
    EXPECT_FALSE(webView->allowsBackForwardNavigationGestures());
    webView->setAllowsBackForwardNavigationGestures(true);
    EXPECT_TRUE(webView->platform::WKWebView::allowsBackForwardNavigationGestures());
}

TEST_F(NVWKWebViewTest, DelegateViewsAreBothDelegates) {
    EXPECT_EQ(webView->navigationDelegate(), delegate);
    EXPECT_EQ(webView->UIDelegate(), delegate);
    EXPECT_EQ(webView->providerView().get(), static_cast<View*>(webView.get()));
}

TEST_F(NVWKWebViewTest, ScreensOfTheSharedConfigurationShareCookies) {
    const auto& manager = PVShareCookiesManager::shareCookies();
    EXPECT_EQ(PVShareCookiesManager::shareCookies(), manager);
    EXPECT_EQ(manager->wkWebViewCookies()->processPool(), manager->wkProcessPoll());

    site->addPage("http://site.test/signin", {.title = "Signed in", .cookies = {{"remember_token", "abc"}}});
    auto first = std::make_shared<NVWKWebView>(Rect{}, *manager->wkWebViewCookies());
    first->loadRequestFromString("http://site.test/signin");
    settle();
    auto second = std::make_shared<NVWKWebView>(Rect{}, *manager->wkWebViewCookies());
    second->loadRequestFromString("http://site.test/");
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("Cookie"), "remember_token=abc");
    EXPECT_EQ(second->stringByEvaluatingJavaScriptFromString("document.cookie"), "remember_token=abc");
}

} // namespace
