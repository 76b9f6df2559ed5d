#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/ClassRegistry.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/web/SimulatedSiteTest.h"

using namespace platform;

namespace {

class Delegate : public WKNavigationDelegate, public WKUIDelegate {
public:
    enum class Answer { Allow, Cancel, Never };
    Answer answer = Answer::Allow;
    std::vector<std::string> calls;
    std::shared_ptr<WKWebView> windowToOpen;

    void decidePolicyForNavigationAction(WKWebView&, const NavigationAction& action, const DecisionHandler& handler) override {
        calls.push_back("decide " + action.request.absoluteString());
        if (answer != Answer::Never) handler(answer == Answer::Allow ? NavigationActionPolicy::Allow : NavigationActionPolicy::Cancel);
    }
    void didStartProvisionalNavigation(WKWebView&, const Navigation&) override { calls.push_back("start"); }
    void didFinishNavigation(WKWebView& webView, const Navigation&) override { calls.push_back("finish " + webView.title()); }
    void didFailProvisionalNavigation(WKWebView&, const Navigation&, const Error& error) override {
        calls.push_back("fail-provisional " + std::to_string(error.code));
    }
    std::shared_ptr<WKWebView> createWebViewWithConfiguration(WKWebView&, const WKWebViewConfiguration&,
                                                              const NavigationAction& action, const WindowFeatures&) override {
        calls.push_back("create " + action.request.absoluteString());
        return windowToOpen;
    }
};

class ProgressObserver : public KeyValueObserver {
public:
    std::vector<std::pair<std::string, KeyValueChange>> reports;
    const void* lastObject = nullptr;
    void observeValueForKeyPath(const std::string& keyPath, const void* object, const KeyValueChange& change) override {
        reports.emplace_back(keyPath, change);
        lastObject = object;
    }
};

class WKWebViewTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        SimulatedSiteTest::SetUp();
        site->addPage("http://site.test/", {.title = "Home", .links = {{"http://site.test/pop", LinkTarget::NewWindow}}});
        site->addPage("http://site.test/pop", {.title = "Pop"});
        webView->setNavigationDelegate(delegate);
        webView->setUIDelegate(delegate);
    }
    std::shared_ptr<WKWebView> webView = std::make_shared<WKWebView>(Rect{0, 64, 320, 455});
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(WKWebViewTest, DelegateDecidesAndHearsTheLoad) {
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"decide http://site.test/", "start", "finish Home"}));
    EXPECT_EQ(webView->URL()->absoluteString(), "http://site.test/");
}

TEST_F(WKWebViewTest, CancelledOrUnansweredDecisionLoadsNothing) {
    for (Delegate::Answer answer : {Delegate::Answer::Cancel, Delegate::Answer::Never}) {
        delegate->calls.clear();
        delegate->answer = answer;
        Log::Capture log;
        webView->loadRequest(UrlRequest::withString("http://site.test/"));
        settle();
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"decide http://site.test/"}));
        EXPECT_EQ(log.contains("decision handler was not called"), answer == Delegate::Answer::Never);
    }
    EXPECT_TRUE(site->receivedRequests().empty());
}

TEST_F(WKWebViewTest, UndecidedNavigationIsLoggedWithoutTheAccessToken) {
    delegate->answer = Delegate::Answer::Never;
    Log::Capture log;
    webView->loadRequest(UrlRequest::withString("http://site.test/cb#access_token=SECRET&token_type=bearer"));
    settle();
    EXPECT_TRUE(log.contains("navigation to http://site.test/cb#access_token=&token_type=bearer cancelled"));
    EXPECT_FALSE(log.contains("SECRET"));
}

TEST_F(WKWebViewTest, NewWindowActionAsksTheUIDelegateAndLoadsInTheViewItReturns) {
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    auto& engine = *SimulatedWebEngine::of(webView->engine());
    ASSERT_TRUE(engine.tapLink("http://site.test/pop"));
    settle();
    EXPECT_EQ(delegate->calls.back(), "create http://site.test/pop");
    EXPECT_EQ(webView->title(), "Home") << "no delegate view: nothing opens";

    delegate->windowToOpen = std::make_shared<WKWebView>();
    engine.tapLink("http://site.test/pop");
    settle();
    EXPECT_EQ(delegate->windowToOpen->title(), "Pop");
}

TEST_F(WKWebViewTest, ProgressReportsReachRegisteredObserversWithTheViewAsObject) {
    auto observer = std::make_shared<ProgressObserver>();
    Observation observation = webView->addObserver(observer, "estimatedProgress", {.newValue = true, .oldValue = true});
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    std::vector<double> values;
    for (const auto& [keyPath, change] : observer->reports) {
        EXPECT_EQ(keyPath, "estimatedProgress");
        values.push_back(*change.newValue->numberValue());
    }
    EXPECT_EQ(values, (std::vector<double>{0.1, 0.5, 1.0}));
    EXPECT_EQ(*observer->reports[1].second.oldValue, Value(0.1));
    EXPECT_TRUE(KeyValueObserver::isObject(observer->lastObject, webView.get()));

    observation.end();
    webView->reload();
    settle();
    EXPECT_EQ(observer->reports.size(), 3u);
}

TEST_F(WKWebViewTest, WebViewsOfOneProcessPoolShareCookies) {
    site->addPage("http://site.test/login", {.title = "In", .cookies = {{"session", "7"}}});
    WKWebViewConfiguration shared;
    auto first = std::make_shared<WKWebView>(Rect{}, shared);
    auto second = std::make_shared<WKWebView>(Rect{}, shared);
    auto separate = std::make_shared<WKWebView>();
    first->loadRequest(UrlRequest::withString("http://site.test/login"));
    settle();
    second->loadRequest(UrlRequest::withString("http://site.test/"));
    separate->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(second->engine().evaluateScriptNow("document.cookie"), Value("session=7"));
    EXPECT_EQ(separate->engine().evaluateScriptNow("document.cookie"), Value(""));
}

TEST_F(WKWebViewTest, ProcessPoolFollowsANewlyInstalledBackend) {
    WKWebViewConfiguration configuration;
    auto before = configuration.processPool()->context();
    EXPECT_EQ(configuration.processPool()->context(), before);
    SimulatedWebContext::installBackend(std::make_shared<SimulatedSite>());
    EXPECT_NE(configuration.processPool()->context(), before);
}

TEST_F(WKWebViewTest, EvaluationAnswersAsynchronouslyWithValueOrError) {
    site->addPage("http://site.test/s", {.scripts = {{"bad()", ScriptResult(Error("JS", 4, "bad"))}}});
    webView->loadRequest(UrlRequest::withString("http://site.test/s"));
    settle();
    std::vector<std::string> answers;
    webView->evaluateJavaScript("bad()", [&](ScriptResult result) {
        answers.push_back(!result ? "error " + result.error().localizedDescription : *result ? "value" : "nothing");
    });
    webView->evaluateJavaScript("document.title", [&](ScriptResult result) {
        answers.push_back(result && *result ? "value " + *(*result)->string() : "nothing");
    });
    EXPECT_TRUE(answers.empty());
    settle();
    EXPECT_EQ(answers, (std::vector<std::string>{"error bad", "value "}));
}

TEST_F(WKWebViewTest, SendsTheRegisteredUserAgent) {
    UserDefaults::standard().registerDefaults({{"UserAgent", "Mozilla/5.0 Test Parvela/1.0"}});
    auto registered = std::make_shared<WKWebView>();
    registered->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("User-Agent"), "Mozilla/5.0 Test Parvela/1.0");
}

TEST(ClassRegistry, BothEngineKindsExistUntilATestHidesOne) {
    EXPECT_TRUE(ClassRegistry::classNamed("WKWebView"));
    EXPECT_TRUE(ClassRegistry::classNamed("UIWebView"));
    EXPECT_FALSE(ClassRegistry::classNamed("WKWebViewX"));
    {
        ClassRegistry::Hidden hidden("WKWebView");
        EXPECT_FALSE(ClassRegistry::classNamed("WKWebView"));
    }
    EXPECT_TRUE(ClassRegistry::classNamed("WKWebView"));
}

} // namespace
