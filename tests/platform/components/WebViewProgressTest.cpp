/*
 * Checks WebViewProgress as it sits between a UIWebView and the screen's delegate: the web view's
 * delegate is the estimator, which passes each navigation call on to PassOnDelegate and reports
 * its progress values to it. The simulated site offers a complete page with one frame, a page
 * whose readyState stays "interactive" and so has to complete through the estimator's marker, a
 * host that fails and, in one test, a redirect. The checks cover the calls passed on, progress
 * starting at 0, only rising and ending at 1, and a refused load leaving the progress alone.
 */
#include <gtest/gtest.h>

#include "platform/components/WebViewProgress.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"

using namespace platform;

namespace {

// The screen's delegate behind the estimator: records what reaches it and the progress.
class PassOnDelegate : public UIWebViewDelegate, public WebViewProgressDelegate {
public:
    std::vector<std::string> calls;
    std::vector<float> progress;
    // Addresses that shouldStartLoadWithRequest answers false for; the call is still recorded in
    // calls first.
    std::vector<std::string> refused;

    bool shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType) override {
        calls.push_back("should " + request.absoluteString());
        return std::find(refused.begin(), refused.end(), request.absoluteString()) == refused.end();
    }
    void webViewDidStartLoad(UIWebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(UIWebView&) override { calls.push_back("finish"); }
    void didFailLoadWithError(UIWebView&, const Error& error) override { calls.push_back("fail " + std::to_string(error.code)); }
    void webViewProgressUpdateProgress(WebViewProgress&, float value) override { progress.push_back(value); }
};

class WebViewProgressTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        site->addPage("http://site.test/", {.title = "Home", .frames = {"http://site.test/frame"}});
        site->addPage("http://site.test/frame", {});
        // The readyState script answers "interactive", so this page never reports itself complete
        // through the document.
        site->addPage("http://site.test/slow", {.title = "Slow", .scripts = {{"document.readyState", ScriptResult(Value("interactive"))}}});
        site->addPage("http://site.test/broken", {.failure = UrlErrorCode::cannotConnectToHost});
        // The estimator gets the screen as proxy and progress delegate before it becomes the web
        // view's delegate, so even the first load's calls reach the screen.
        estimator->setWebViewProxyDelegate(screen);
        estimator->setProgressDelegate(screen);
        webView->setDelegate(estimator);
    }
    void load(const std::string& address) { webView->loadRequest(UrlRequest::withString(address)); }
    // Equal neighbours count as rising; an empty or one-element list passes.
    static bool onlyRises(const std::vector<float>& values) {
        for (std::size_t index = 1; index < values.size(); ++index) {
            if (values[index] < values[index - 1]) return false;
        }
        return true;
    }

    std::shared_ptr<UIWebView> webView = std::make_shared<UIWebView>();
    std::shared_ptr<WebViewProgress> estimator = std::make_shared<WebViewProgress>();
    std::shared_ptr<PassOnDelegate> screen = std::make_shared<PassOnDelegate>();
};

TEST_F(WebViewProgressTest, CompletePageGoesFromZeroToOneAndEveryCallIsPassedOn) {
    load("http://site.test/");
    settle();
    // The frame's request is passed on through shouldStartLoad, but it adds no start or finish of
    // its own.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"should http://site.test/", "start", "should http://site.test/frame", "finish"}));
    ASSERT_GE(screen->progress.size(), 3u);
    EXPECT_EQ(screen->progress.front(), 0.0f);
    // The first step after zero is at least 0.1, so the bar shows at once.
    EXPECT_GE(screen->progress[1], 0.1f);
    EXPECT_EQ(screen->progress.back(), 1.0f);
    EXPECT_TRUE(onlyRises(screen->progress));
    EXPECT_EQ(estimator->progress(), 1.0f);
}

TEST_F(WebViewProgressTest, InteractivePageCompletesThroughItsMarkerWhichNeverReachesTheScreen) {
    load("http://site.test/slow");
    settle();
    // No call that reaches the screen may carry the marker's address.
    for (const std::string& call : screen->calls) EXPECT_EQ(call.find("webviewprogressproxy"), std::string::npos) << call;
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"should http://site.test/slow", "start", "finish"}));
    EXPECT_EQ(screen->progress.back(), 1.0f);
    EXPECT_TRUE(onlyRises(screen->progress));
    // The site records only the page itself: the marker is answered inside the estimator and never
    // fetched.
    EXPECT_EQ(site->receivedAddresses(), (std::vector<std::string>{"http://site.test/slow"})) << "the marker is not loaded";
}

TEST_F(WebViewProgressTest, MarkerIsAnsweredBeforeAnyDelegateIsAsked) {
    UrlRequest marker = UrlRequest::withString(std::string("http://site.test") + WebViewProgress::completionMarkerPath);
    // Asked directly, the estimator refuses the marker, leaves the screen unasked and sets its
    // progress to 1.
    EXPECT_FALSE(estimator->shouldStartLoadWithRequest(*webView, marker, NavigationType::Other));
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_EQ(estimator->progress(), 1.0f);
}

TEST_F(WebViewProgressTest, RefusedLoadDoesNotRestartTheProgress) {
    load("http://site.test/");
    settle();
    // Cleared so that only values from the refused load could remain.
    screen->progress.clear();
    screen->refused = {"http://site.test/slow"};
    load("http://site.test/slow");
    settle();
    EXPECT_TRUE(screen->progress.empty()) << "a refused load starts nothing";
    // The earlier load's 1 stands, since the refused load never started.
    EXPECT_EQ(estimator->progress(), 1.0f);
}

TEST_F(WebViewProgressTest, RedirectGoesOnRisingAndCompletesAtItsTarget) {
    site->addPage("http://site.test/moved", {.redirectTo = "http://site.test/"});
    load("http://site.test/moved");
    settle();
    EXPECT_EQ(screen->progress.front(), 0.0f);
    EXPECT_TRUE(onlyRises(screen->progress)) << ::testing::PrintToString(screen->progress);
    EXPECT_EQ(screen->progress.back(), 1.0f);
}

TEST_F(WebViewProgressTest, FailedLoadEndsAtOne) {
    load("http://site.test/broken");
    settle();
    // The broken page's cannotConnectToHost failure arrives at the screen as code -1004, and the
    // progress still ends at 1.
    EXPECT_EQ(screen->calls.back(), "fail -1004");
    EXPECT_EQ(screen->progress.back(), 1.0f);
}

TEST_F(WebViewProgressTest, NextLoadStartsAgainFromZero) {
    load("http://site.test/");
    settle();
    screen->progress.clear();
    load("http://site.test/slow");
    settle();
    ASSERT_FALSE(screen->progress.empty());
    EXPECT_EQ(screen->progress.front(), 0.0f);
    EXPECT_EQ(screen->progress.back(), 1.0f);
}

} // namespace
