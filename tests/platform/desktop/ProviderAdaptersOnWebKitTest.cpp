#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "web/NVWKWebView.h"
#include "web/NVWebView.h"
#include "web/PVShareCookiesManager.h"

using namespace platform;

namespace {

// Stands for a screen's delegate of either engine kind: records every request put to it
// and lets it load; loads a new-window request into the same web view, as the system's
// delegate does.
class ScreenDelegate : public WKNavigationDelegate, public WKUIDelegate, public UIWebViewDelegate {
public:
    std::vector<std::string> checked;
    std::vector<long> failures;
    int finished = 0;

    int ends() const { return finished + static_cast<int>(failures.size()); }

    void decidePolicyForNavigationAction(WKWebView&, const NavigationAction& action, const DecisionHandler& handler) override {
        checked.push_back(action.request.absoluteString());
        handler(NavigationActionPolicy::Allow);
    }
    void didFinishNavigation(WKWebView&, const Navigation&) override { ++finished; }
    void didFailProvisionalNavigation(WKWebView&, const Navigation&, const Error& error) override {
        failures.push_back(error.code);
    }
    std::shared_ptr<WKWebView> createWebViewWithConfiguration(WKWebView& webView, const WKWebViewConfiguration&,
                                                              const NavigationAction& action, const WindowFeatures&) override {
        if (!action.isMainFrame()) webView.loadRequest(action.request);
        return nullptr;
    }

    bool shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType) override {
        checked.push_back(request.absoluteString());
        return true;
    }
    void webViewDidFinishLoad(UIWebView&) override { ++finished; }
    void didFailLoadWithError(UIWebView&, const Error& error) override { failures.push_back(error.code); }
};

class ProviderAdaptersOnWebKitTest : public parvela::test::WebKitSiteTest {
protected:
    template <typename Kind>
    std::shared_ptr<Kind> makeView(std::shared_ptr<ScreenDelegate> screen) {
        auto view = std::make_shared<Kind>(Rect{0, 64, 320, 455});
        view->setDelegateViews(screen);
        return view;
    }
    std::shared_ptr<NVWKWebView> sharedConfigurationView(std::shared_ptr<ScreenDelegate> screen) {
        auto view = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455}, *PVShareCookiesManager::shareCookies()->wkWebViewCookies());
        view->setDelegateViews(screen);
        return view;
    }
    // Loads the path through the provider and waits for the load's end.
    void loadAndWait(NVWebViewProvider& view, const ScreenDelegate& screen, const std::string& path) {
        int ends = screen.ends();
        view.loadRequestFromString(url(path));
        ASSERT_TRUE(runUntil([&] { return screen.ends() > ends; })) << path;
    }
    static std::string remembered(const NVWebViewProvider& view) {
        return view.request() ? view.request()->absoluteString() : "(none)";
    }

    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

TEST_F(ProviderAdaptersOnWebKitTest, RememberedRequestStaysWhileTheShownAddressFollowsALink) {
    auto webView = makeView<NVWKWebView>(delegate);
    EXPECT_FALSE(webView->request()) << "nothing before the first load";
    loadAndWait(*webView, *delegate, "/");
    webView->evaluateJavaScript("document.getElementById('article').click()", nullptr);
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 2; }));
    EXPECT_EQ(remembered(*webView), url("/"));
    EXPECT_EQ(webView->currentURL()->absoluteString(), url("/article"));
}

TEST_F(ProviderAdaptersOnWebKitTest, BlockingEvaluationGivesTheValueAsTextAndNothingWhenTheScriptThrows) {
    auto webView = makeView<NVWKWebView>(delegate);
    loadAndWait(*webView, *delegate, "/");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("count()"), "42");
    {
        Log::Capture log;
        EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("throw new Error('boom')"), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("evaluateJavaScript error : ", 0), 0u) << log.lines()[0];
        EXPECT_TRUE(log.contains("boom"));
    }
    loadAndWait(*webView, *delegate, "/untitled");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_F(ProviderAdaptersOnWebKitTest, WaitServesTheRunLoopAndASecondWaitInsideIt) {
    auto webView = makeView<NVWKWebView>(delegate);
    loadAndWait(*webView, *delegate, "/");
    std::optional<std::string> inner;
    // Due at once: it runs in the first turn of the outer wait, before any answer.
    RunLoop::main().post([&] { inner = webView->stringByEvaluatingJavaScriptFromString("count()"); });
    std::optional<std::string> outer = webView->stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_EQ(inner, "42");
    EXPECT_EQ(outer, "Home");
}

TEST_F(ProviderAdaptersOnWebKitTest, EvaluationBeforeTheLoadCommitsAnswersForThePageStillShown) {
    auto webView = makeView<NVWKWebView>(delegate);
    webView->loadRequestFromString(url("/"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "") << "the empty page";
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 1; }));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
}

TEST_F(ProviderAdaptersOnWebKitTest, ScreensOfTheSharedConfigurationShareCookies) {
    auto first = sharedConfigurationView(delegate);
    loadAndWait(*first, *delegate, "/signin");
    auto second = sharedConfigurationView(delegate);
    loadAndWait(*second, *delegate, "/article");
    EXPECT_EQ(received("/article").size(), 1u);
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
    EXPECT_EQ(second->stringByEvaluatingJavaScriptFromString("document.cookie"), "remember_token=abc");
}

TEST_F(ProviderAdaptersOnWebKitTest, CookiesAreKeptInTheUsersDataFolderAcrossRestarts) {
    {
        auto first = sharedConfigurationView(delegate);
        loadAndWait(*first, *delegate, "/signin");
    }
    // The sign-in cookie is the user's alone: the file and its folder.
    auto cookieFile = WebKitWebsiteStore::defaultCookieFile();
    ASSERT_TRUE(std::filesystem::exists(cookieFile));
    using std::filesystem::perms;
    auto others = perms::group_all | perms::others_all;
    EXPECT_EQ(std::filesystem::status(cookieFile).permissions() & others, perms::none);
    EXPECT_EQ(std::filesystem::status(cookieFile.parent_path()).permissions() & others, perms::none);
    // A new start: a new website store and network process, reading the same file.
    WebKitEngineContext::install();
    auto later = sharedConfigurationView(delegate);
    loadAndWait(*later, *delegate, "/article");
    EXPECT_EQ(received("/article").size(), 1u);
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
}

TEST_F(ProviderAdaptersOnWebKitTest, SubFrameRequestsReachTheDelegateOfEitherKindLikePageRequests) {
    auto modern = makeView<NVWKWebView>(delegate);
    loadAndWait(*modern, *delegate, "/framed");
    ASSERT_TRUE(runUntil([&] { return delegate->checked.size() == 2; }));
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/framed"), url("/embed")}));

    auto older = std::make_shared<ScreenDelegate>();
    auto legacy = makeView<NVWebView>(older);
    loadAndWait(*legacy, *older, "/framed");
    ASSERT_TRUE(runUntil([&] { return older->checked.size() == 2; }));
    EXPECT_EQ(older->checked, (std::vector<std::string>{url("/framed"), url("/embed")}));
}

TEST_F(ProviderAdaptersOnWebKitTest, NewWindowLinkLoadsInTheSameViewAfterTwoDecisions) {
    auto webView = makeView<NVWKWebView>(delegate);
    loadAndWait(*webView, *delegate, "/");
    delegate->checked.clear();
    webView->evaluateJavaScript("document.getElementById('pop').click()", nullptr);
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 2; }));
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/pop"), url("/pop")}))
        << "once for the new-window action, once for the load in this view";
    EXPECT_EQ(remembered(*webView), url("/pop"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Pop");
}

TEST_F(ProviderAdaptersOnWebKitTest, AddressesThatFormNoUrlRequestNothingAndBreakNothing) {
    auto webView = makeView<NVWKWebView>(delegate);
    for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>(""),
                                            std::optional<std::string>("http://bad host/"), std::optional<std::string>("%zz")}) {
        webView->loadRequestFromString(text);
        ASSERT_TRUE(webView->request()) << "the request without address is still remembered";
        EXPECT_FALSE(webView->request()->url());
    }
    loadAndWait(*webView, *delegate, "/");
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/")})) << "nothing was asked before";
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
}

TEST_F(ProviderAdaptersOnWebKitTest, AddressWhereNothingListensFailsAsALoadAndTheViewGoesOn) {
    auto webView = makeView<NVWKWebView>(delegate);
    int ends = delegate->ends();
    webView->loadRequestFromString(parvela::test::closedPortUrl());
    ASSERT_TRUE(runUntil([&] { return delegate->ends() > ends; }));
    EXPECT_EQ(delegate->failures, (std::vector<long>{UrlErrorCode::cannotConnectToHost}));
    loadAndWait(*webView, *delegate, "/");
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(ProviderAdaptersOnWebKitTest, JsonConversionOnTheOlderKindGivesOnlyObjectsAndArrays) {
    auto webView = makeView<NVWebView>(delegate);
    loadAndWait(*webView, *delegate, "/");
    struct Case {
        const char* script;
        std::optional<Value> expected;
    };
    for (const Case& each : {Case{"({title: document.title, count: count()})", Value(Value::Dictionary{{"title", "Home"}, {"count", 42}})},
                             Case{"[1, 'two']", Value(Value::Array{1, "two"})}, Case{"document.title", std::nullopt},
                             Case{"count()", std::nullopt}, Case{"missing()", std::nullopt}}) {
        int calls = 0;
        webView->evaluateJavaScript(each.script, [&](std::optional<Value> result, std::optional<Error> error) {
            ++calls;
            EXPECT_EQ(result, each.expected) << each.script;
            EXPECT_FALSE(error) << each.script;
        });
        EXPECT_EQ(calls, 1) << "answered before the call returns: " << each.script;
    }
}

TEST_F(ProviderAdaptersOnWebKitTest, RegisteredUserAgentIsSentWithABlankBeforeTheSuffix) {
    std::string engineDefault = WebEngineBackend::sharedContext()->defaultUserAgent();
    ASSERT_FALSE(engineDefault.empty());
    // As start-up builds it: the default text followed at once by the suffix.
    UserDefaults::standard().registerDefaults({{"UserAgent", engineDefault + "Parvela/1.0"}});
    std::string sent = engineDefault + " Parvela/1.0";

    auto webView = makeView<NVWKWebView>(delegate);
    EXPECT_EQ(WebKitEngine::of(webView->engine())->sentUserAgent(), sent);
    loadAndWait(*webView, *delegate, "/");
    EXPECT_EQ(receivedHeader("/", "User-Agent"), sent);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), sent);

    auto legacy = makeView<NVWebView>(delegate);
    EXPECT_EQ(legacy->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), sent);
}

} // namespace
