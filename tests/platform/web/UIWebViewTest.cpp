#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"

using namespace platform;

namespace {

class Delegate : public UIWebViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<NavigationType> types;
    bool shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType type) override {
        calls.push_back("should " + request.absoluteString());
        types.push_back(type);
        return true;
    }
    void webViewDidStartLoad(UIWebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(UIWebView& webView) override { calls.push_back("finish " + webView.request()->absoluteString()); }
    void didFailLoadWithError(UIWebView& webView, const Error& error) override {
        calls.push_back("fail " + std::to_string(error.code) + " " + webView.request()->absoluteString());
    }
};

class UIWebViewTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        SimulatedSiteTest::SetUp();
        site->addPage("http://site.test/", {.title = "Home",
                                            .links = {{"http://site.test/a"}, {"http://site.test/pop", LinkTarget::NewWindow}},
                                            .frames = {"http://site.test/frame"},
                                            .scripts = {{"answer()", ScriptResult(Value(42))}}});
        site->addPage("http://site.test/a", {.title = "A", .failureAfterCommit = UrlErrorCode::timedOut});
        site->addPage("http://site.test/pop", {.title = "Pop"});
        webView->setDelegate(delegate);
    }
    std::shared_ptr<UIWebView> webView = std::make_shared<UIWebView>(Rect{0, 64, 320, 455});
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(UIWebViewTest, DelegateIsAskedForEveryFrameAndHearsTheMainLoad) {
    EXPECT_FALSE(webView->request());
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should http://site.test/", "start", "should http://site.test/frame",
                                                         "finish http://site.test/"}));
    auto& engine = *SimulatedWebEngine::of(webView->engine());
    engine.tapLink("http://site.test/a");
    settle();
    EXPECT_EQ(delegate->types.back(), NavigationType::LinkActivated);
    EXPECT_EQ(delegate->calls.back(), "fail -1001 http://site.test/a");
}

TEST_F(UIWebViewTest, NewWindowLinkLoadsHereAfterOneQuestion) {
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    delegate->calls.clear();
    SimulatedWebEngine::of(webView->engine())->tapLink("http://site.test/pop");
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should http://site.test/pop", "start", "finish http://site.test/pop"}));
}

TEST_F(UIWebViewTest, SynchronousEvaluationGivesText) {
    webView->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("answer()"), "42");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("nothing()"), "");
}

TEST_F(UIWebViewTest, FreshViewAnswersTheDefaultUserAgentAndLaterViewsSendTheRegisteredOne) {
    std::string defaultAgent = webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    EXPECT_EQ(defaultAgent, SimulatedWebContext::userAgentText);
    UserDefaults::standard().registerDefaults({{"UserAgent", defaultAgent + "Parvela/1.0"}});
    auto later = std::make_shared<UIWebView>();
    later->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("User-Agent"), defaultAgent + "Parvela/1.0");
}

TEST_F(UIWebViewTest, UIWebViewsShareOneCookieJar) {
    site->addPage("http://site.test/login", {.cookies = {{"session", "9"}}});
    webView->loadRequest(UrlRequest::withString("http://site.test/login"));
    settle();
    auto other = std::make_shared<UIWebView>();
    other->loadRequest(UrlRequest::withString("http://site.test/"));
    settle();
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("document.cookie"), "session=9");
}

TEST(JavaScriptText, IsWhatStringGivesInThePage) {
    struct Case {
        ScriptResult result;
        std::string text;
    };
    const Case cases[] = {
        {ScriptResult(Value("abc")), "abc"},
        {ScriptResult(Value(3)), "3"},
        {ScriptResult(Value(0.5)), "0.5"},
        {ScriptResult(Value(2.0)), "2"},
        {ScriptResult(Value(true)), "true"},
        {ScriptResult(Value()), "null"},
        {ScriptResult(Value(Value::Array{1, Value(), "x"})), "1,,x"},
        {ScriptResult(Value(Value::Dictionary{{"a", 1}})), "[object Object]"},
        {ScriptResult(std::nullopt), ""},
        {ScriptResult(Error("JS", 4, "x")), ""},
    };
    for (const Case& each : cases) EXPECT_EQ(javaScriptText(each.result), each.text);
}

} // namespace
