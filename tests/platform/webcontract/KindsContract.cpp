/*
 * Runs contract tests for the two view kinds built on the engine, WKWebView and UIWebView, against
 * each backend. Each view is wired to a recording delegate held by the fixture. A WKWebView uses
 * navigationDelegate for both its navigation and UI roles, while a UIWebView uses webViewDelegate.
 * Each delegate appends one string per callback to calls. Tests wait until the count of finish and
 * fail entries rises, then compare the call list. On the navigation delegate, answer selects
 * whether a decision is allowed, cancelled or never answered, and windowToOpen is the view
 * returned for a new-window action.
 */
#include "tests/platform/webcontract/KindsContract.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"

using namespace platform;

namespace parvela::test {
namespace {

// Prefix matching lets "finish" count "finish <address>" entries and "fail" count "fail <code>
// <address>" entries.
int countStartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
}

} // namespace

int RecordingNavigationDelegate::ends() const {
    return countStartingWith(calls, "finish") + countStartingWith(calls, "fail");
}

// The call is recorded before answering. With Answer::Never the handler is never called, so the
// decision stays open; the test expects the view to log "decision handler was not called" only in
// that case.
void RecordingNavigationDelegate::decidePolicyForNavigationAction(WKWebView&, const NavigationAction& action,
                                                                  const DecisionHandler& handler) {
    calls.push_back("decide " + action.request.absoluteString());
    if (answer != Answer::Never) handler(answer == Answer::Allow ? NavigationActionPolicy::Allow : NavigationActionPolicy::Cancel);
}

// Keeps the title as the view reports it at the moment of the finish.
void RecordingNavigationDelegate::didFinishNavigation(WKWebView& webView, const Navigation&) {
    calls.push_back("finish");
    titleAtFinish = webView.title();
}

// Returns windowToOpen, which may be empty; with no view returned, nothing opens and the first
// view keeps its page.
std::shared_ptr<WKWebView> RecordingNavigationDelegate::createWebViewWithConfiguration(WKWebView&, const WKWebViewConfiguration&,
                                                                                       const NavigationAction& action,
                                                                                       const WindowFeatures&) {
    calls.push_back("create " + action.request.absoluteString());
    return windowToOpen;
}

int RecordingWebViewDelegate::ends() const {
    return countStartingWith(calls, "finish") + countStartingWith(calls, "fail");
}

// Allows every request. Address and type go into parallel lists, so types.back() is the type of
// the latest question.
bool RecordingWebViewDelegate::shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType type) {
    calls.push_back("should " + request.absoluteString());
    types.push_back(type);
    return true;
}

// The view's request at this moment names the load that ended, so the entry reads "finish
// <address>".
void RecordingWebViewDelegate::webViewDidFinishLoad(UIWebView& webView) {
    calls.push_back("finish " + webView.request()->absoluteString());
}

void RecordingWebViewDelegate::didFailLoadWithError(UIWebView& webView, const Error& error) {
    calls.push_back("fail " + std::to_string(error.code) + " " + webView.request()->absoluteString());
}

// The same delegate serves both roles, so window creation appears in the same calls list as
// decisions and finishes.
std::shared_ptr<WKWebView> KindsContract::makeWKWebView(const WKWebViewConfiguration& configuration) {
    auto webView = std::make_shared<WKWebView>(Rect{0, 64, 320, 455}, configuration);
    webView->setNavigationDelegate(navigationDelegate);
    webView->setUIDelegate(navigationDelegate);
    return webView;
}

std::shared_ptr<UIWebView> KindsContract::makeUIWebView() {
    auto webView = std::make_shared<UIWebView>(Rect{0, 64, 320, 455});
    webView->setDelegate(webViewDelegate);
    return webView;
}

// Ends are counted before loading so only this load's end satisfies the wait; url() joins the path
// onto the site root.
void KindsContract::loadAndWait(WKWebView& webView, const std::string& path) {
    int ends = navigationDelegate->ends();
    webView.loadRequest(UrlRequest::withString(url(path)));
    ASSERT_TRUE(waitUntil([&] { return navigationDelegate->ends() > ends; })) << path;
}

void KindsContract::loadAndWait(UIWebView& webView, const std::string& path) {
    int ends = webViewDelegate->ends();
    webView.loadRequest(UrlRequest::withString(url(path)));
    ASSERT_TRUE(waitUntil([&] { return webViewDelegate->ends() > ends; })) << path;
}

namespace {

TEST_P(KindsContract, WKWebViewDelegateDecidesAndHearsTheLoad) {
    auto webView = makeWKWebView();
    loadAndWait(*webView, "/");
    EXPECT_EQ(navigationDelegate->calls, (std::vector<std::string>{"decide " + url("/"), "start", "finish"}));
    EXPECT_EQ(webView->URL()->absoluteString(), url("/"));
    EXPECT_TRUE(waitUntil([&] { return webView->title() == "Home"; }));
}

// For both Cancel and Never, /article must start nothing. The next load's calls must follow the
// /article decision directly, showing nothing came of it. Log::Capture covers one pass of the
// loop, so the log check applies per answer.
TEST_P(KindsContract, WKWebViewCancelledOrUnansweredDecisionLoadsNothing) {
    auto webView = makeWKWebView();
    for (auto answer : {RecordingNavigationDelegate::Answer::Cancel, RecordingNavigationDelegate::Answer::Never}) {
        navigationDelegate->calls.clear();
        navigationDelegate->answer = answer;
        Log::Capture log;
        webView->loadRequest(UrlRequest::withString(url("/article")));
        ASSERT_TRUE(waitUntil([&] { return !navigationDelegate->calls.empty(); }));
        // A load asked afterwards ends; nothing of the cancelled one came before it.
        navigationDelegate->answer = RecordingNavigationDelegate::Answer::Allow;
        loadAndWait(*webView, "/untitled");
        EXPECT_EQ(navigationDelegate->calls, (std::vector<std::string>{"decide " + url("/article"), "decide " + url("/untitled"),
                                                                      "start", "finish"}));
        EXPECT_EQ(log.contains("decision handler was not called"), answer == RecordingNavigationDelegate::Answer::Never);
    }
    EXPECT_TRUE(received("/article").empty());
}

// On the first tap windowToOpen is empty, so the UI delegate is asked and nothing opens. On the
// second tap the returned view loads /pop itself; the server's single /pop request comes from that
// view, and the first view stays on "/".
TEST_P(KindsContract, WKWebViewNewWindowActionAsksTheUIDelegateAndLoadsInTheViewItReturns) {
    auto webView = makeWKWebView();
    loadAndWait(*webView, "/");
    backend().tapLink(webView->engine(), "pop");
    ASSERT_TRUE(waitUntil([&] { return navigationDelegate->calls.back() == "create " + url("/pop"); }));
    EXPECT_EQ(webView->URL()->absoluteString(), url("/")) << "no delegate view: nothing opens";

    navigationDelegate->windowToOpen = makeWKWebView();
    backend().tapLink(webView->engine(), "pop");
    ASSERT_TRUE(waitUntil([&] { return navigationDelegate->windowToOpen->title() == "Pop"; }));
    EXPECT_TRUE(received("/pop").size() == 1u);
    EXPECT_EQ(webView->URL()->absoluteString(), url("/"));
    navigationDelegate->windowToOpen.reset();
}

// Two views made from the same configuration share cookies: the second sends and sees the cookie
// set by the first's /signin.
TEST_P(KindsContract, WKWebViewsOfOneProcessPoolShareCookies) {
    WKWebViewConfiguration shared;
    auto first = makeWKWebView(shared);
    loadAndWait(*first, "/signin");
    auto second = makeWKWebView(shared);
    loadAndWait(*second, "/article");
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
    EXPECT_EQ(second->engine().evaluateScriptNow("document.cookie"), Value("remember_token=abc"));
}

// Both answers must arrive on a later turn and in the order asked. A ScriptResult tests true when
// it is ok, and its value is optional. boom() must give an exceptionOccurred error mentioning
// "boom", and count() a value whose JSON is 42.
TEST_P(KindsContract, WKWebViewEvaluationAnswersLaterWithValueOrError) {
    auto webView = makeWKWebView();
    loadAndWait(*webView, "/");
    std::vector<std::string> answers;
    webView->evaluateJavaScript("boom()", [&](ScriptResult result) {
        answers.push_back(result ? (*result ? "value" : "nothing")
                                 : "error " + std::to_string(result.error().code) +
                                       (result.error().localizedDescription.find("boom") != std::string::npos ? " boom" : ""));
    });
    webView->evaluateJavaScript("count()", [&](ScriptResult result) {
        answers.push_back(result && *result ? "value " + (*result)->toJson().valueOr("?") : "nothing");
    });
    EXPECT_TRUE(answers.empty()) << "answered on a later turn";
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"error " + std::to_string(ScriptErrorCode::exceptionOccurred) + " boom", "value 42"}));
}

// A fresh UIWebView reports the context's default agent. Registering UserAgent in the standard
// defaults (the default plus " Parvela/1.0") changes what views made afterwards send, both in the
// header and in navigator.userAgent.
TEST_P(KindsContract, BothKindsSendTheRegisteredUserAgent) {
    std::string defaultAgent = makeUIWebView()->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    EXPECT_EQ(defaultAgent, WebEngineBackend::sharedContext()->defaultUserAgent()) << "a fresh view answers the default";
    std::string registered = defaultAgent + " Parvela/1.0";
    UserDefaults::standard().registerDefaults({{"UserAgent", registered}});
    auto modern = makeWKWebView();
    loadAndWait(*modern, "/");
    EXPECT_EQ(receivedHeader("/", "User-Agent"), registered);
    auto older = makeUIWebView();
    loadAndWait(*older, "/article");
    EXPECT_EQ(receivedHeader("/article", "User-Agent"), registered);
    EXPECT_EQ(older->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), registered);
}

// The delegate is asked about both the main page and the embedded frame but hears the finish of
// the main load only. A followed link is then asked about with LinkActivated as its type.
TEST_P(KindsContract, UIWebViewDelegateIsAskedForEveryFrameAndHearsTheMainLoad) {
    auto webView = makeUIWebView();
    EXPECT_FALSE(webView->request());
    loadAndWait(*webView, "/framed");
    ASSERT_TRUE(waitUntil([&] { return webViewDelegate->calls.size() == 4; }));
    EXPECT_EQ(webViewDelegate->calls,
              (std::vector<std::string>{"should " + url("/framed"), "start", "should " + url("/embed"), "finish " + url("/framed")}));

    loadAndWait(*webView, "/");
    backend().tapLink(webView->engine(), "article");
    ASSERT_TRUE(waitUntil([&] { return webViewDelegate->calls.back() == "finish " + url("/article"); }));
    EXPECT_EQ(webViewDelegate->types.back(), NavigationType::LinkActivated);
}

// A new-window link gets one question and loads in the same view: "should", "start" and "finish"
// all name /pop.
TEST_P(KindsContract, UIWebViewNewWindowLinkLoadsHereAfterOneQuestion) {
    auto webView = makeUIWebView();
    loadAndWait(*webView, "/");
    webViewDelegate->calls.clear();
    backend().tapLink(webView->engine(), "pop");
    ASSERT_TRUE(waitUntil([&] { return webViewDelegate->ends() == 1; }));
    EXPECT_EQ(webViewDelegate->calls, (std::vector<std::string>{"should " + url("/pop"), "start", "finish " + url("/pop")}));
}

// Synchronous evaluation returns text: 42 becomes "42", while undefined and a throw both give an
// empty string.
TEST_P(KindsContract, UIWebViewSynchronousEvaluationGivesText) {
    auto webView = makeUIWebView();
    loadAndWait(*webView, "/");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("count()"), "42");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("undefined"), "");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("boom()"), "");
}

// Separately made UIWebViews share one cookie jar, so the cookie /signin sets in one view reaches
// the other's request and document.cookie.
TEST_P(KindsContract, UIWebViewsShareOneCookieJar) {
    auto first = makeUIWebView();
    loadAndWait(*first, "/signin");
    auto other = makeUIWebView();
    loadAndWait(*other, "/article");
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
    EXPECT_EQ(other->stringByEvaluatingJavaScriptFromString("document.cookie"), "remember_token=abc");
}

} // namespace
} // namespace parvela::test
