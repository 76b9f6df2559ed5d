/*
 * Contract tests that the two web-view adapters behave as screens expect against a simulated site.
 * NVWKWebView is the newer kind and NVWebView the older one. ScreenDelegate records every address
 * it is asked about and refuses those listed in refused. Helpers load and wait for the end of that
 * load, and read a view's remembered request apart from the address it shows. The tests cover
 * remembered and shown addresses, addresses that form no URL, failing loads, sub-frames, blocking
 * and JSON script evaluation, nested waits, and cookies shared through the common configuration.
 */
#include "tests/web/contract/AdapterContract.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "web/NVWKWebView.h"
#include "web/NVWebView.h"
#include "web/PVShareCookiesManager.h"

using namespace platform;

namespace parvela::test {

// Every question is recorded in order, refused ones and repeats included; an address is allowed
// unless it appears in refused.
bool ScreenDelegate::allows(const std::string& address) {
    checked.push_back(address);
    return std::find(refused.begin(), refused.end(), address) == refused.end();
}

void ScreenDelegate::decidePolicyForNavigationAction(WKWebView&, const NavigationAction& action, const DecisionHandler& handler) {
    // The handler is called once, before this method returns, with Allow or Cancel from the same
    // check.
    handler(allows(action.request.absoluteString()) ? NavigationActionPolicy::Allow : NavigationActionPolicy::Cancel);
}

std::shared_ptr<WKWebView> ScreenDelegate::createWebViewWithConfiguration(WKWebView& webView, const WKWebViewConfiguration&,
                                                                          const NavigationAction& action, const WindowFeatures&) {
    // A new-window action with no main frame is loaded into the asking view, and returning no view
    // means none is created; that load asks the delegate again.
    if (!action.isMainFrame()) webView.loadRequest(action.request);
    return nullptr;
}

// The older kind gets the same allow decision as a plain bool.
bool ScreenDelegate::shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType) {
    return allows(request.absoluteString());
}

void AdapterContract::loadAndWait(NVWebViewProvider& view, const ScreenDelegate& screen, const std::string& path) {
    // ends() counts failed as well as finished loads (see the failing-address test); taking the
    // count first makes the wait end on this load only.
    int ends = screen.ends();
    view.loadRequestFromString(url(path));
    // This fatal assertion only leaves the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test.
    ASSERT_TRUE(waitUntil([&] { return screen.ends() > ends; })) << path;
}

std::string AdapterContract::remembered(const NVWebViewProvider& view) {
    return view.request() ? view.request()->absoluteString() : "(none)";
}

std::string AdapterContract::shown(const NVWebViewProvider& view) {
    return view.currentURL() ? view.currentURL()->absoluteString() : "(none)";
}

namespace {

TEST_P(AdapterContract, RememberedRequestStaysWhileTheShownAddressFollowsALink) {
    auto webView = makeView<NVWKWebView>(delegate);
    EXPECT_FALSE(webView->request()) << "nothing before the first load";
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    tapLink(*webView, "article");
    // Two finishes: the first load and the link.
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 2; }));
    EXPECT_EQ(remembered(*webView), url("/"));
    EXPECT_EQ(shown(*webView), url("/article"));
    EXPECT_EQ(webView->URL()->absoluteString(), url("/article"));
}

TEST_P(AdapterContract, EngineNavigationsLeaveTheRememberedRequest) {
    auto webView = makeView<NVWKWebView>(delegate);
    // /moved is shown as /article, so the site redirects it.
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/moved"));
    EXPECT_EQ(shown(*webView), url("/article"));
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    // Going back from / returns to /article; neither that nor the reload changes the remembered
    // request, which stays the last one loaded.
    webView->goBack();
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 3; }));
    webView->reload();
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 4; }));
    EXPECT_EQ(shown(*webView), url("/article"));
    EXPECT_EQ(remembered(*webView), url("/"));
}

// A new-window link: the delegate loads it into the same view through loadRequest, which
// remembers it like any request loaded into the view.
TEST_P(AdapterContract, EveryLoadRequestIsRememberedWhoeverCallsItAndANewWindowLinkLoadsInTheSameView) {
    auto webView = makeView<NVWKWebView>(delegate);
    WKWebView& asPlatformView = *webView;
    // Called through the platform base type, the adapter still remembers the request, and does so
    // at once, before the engine loads it.
    asPlatformView.loadRequest(UrlRequest::withString(url("/article")));
    EXPECT_EQ(remembered(*webView), url("/article")) << "remembered before the engine loads";
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 1; }));

    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    delegate->checked.clear();
    tapLink(*webView, "pop");
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 3; }));
    // The pop link is asked about twice: once as the new-window action and once for its load in
    // this view.
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/pop"), url("/pop")}))
        << "asked once for the new-window action and once for the load in this view";
    EXPECT_EQ(remembered(*webView), url("/pop"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Pop");
    // The title property is waited for, as it may update after the page's own document.title.
    EXPECT_TRUE(waitUntil([&] { return webView->title() == "Pop"; }));
}

TEST_P(AdapterContract, AddressesThatFormNoUrlRequestNothingAndBreakNothing) {
    auto webView = makeView<NVWKWebView>(delegate);
    // No text, empty text, a host with a space, and a broken percent escape.
    for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>(""),
                                            std::optional<std::string>("http://bad host/"), std::optional<std::string>("%zz")}) {
        webView->loadRequestFromString(text);
        ASSERT_TRUE(webView->request()) << "the request without address is still remembered";
        EXPECT_FALSE(webView->request()->url());
    }
    EXPECT_FALSE(webView->currentURL());
    // A load asked afterwards ends; nothing of the others came before it.
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    // None of the bad addresses reached the delegate or the server; only the later / did.
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/")})) << "nothing was asked before";
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_EQ(received("/").size(), 1u);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
}

TEST_P(AdapterContract, AddressesThatFormNoUrlLeaveThePageOfTheOlderKind) {
    auto webView = makeView<NVWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    webView->loadRequestFromString(std::nullopt);
    webView->loadRequestFromString("");
    webView->loadRequestFromString("not an address");
    // On the older kind, the bad addresses leave the shown page and its title as they were.
    EXPECT_EQ(shown(*webView), url("/"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/article"));
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/"), url("/article")}));
}

TEST_P(AdapterContract, AddressWithoutAPageFailsAsALoadAndTheViewGoesOn) {
    auto webView = makeView<NVWKWebView>(delegate);
    // The backend's first failing address and the error code it fails with.
    auto [address, code] = backend().failingAddresses().front();
    webView->loadRequestFromString(address);
    // The failure counts as an end, not as a finish; the address is still remembered and the next
    // load finishes normally.
    ASSERT_TRUE(waitUntil([&] { return delegate->ends() == 1; }));
    EXPECT_EQ(delegate->failures, (std::vector<long>{code}));
    EXPECT_EQ(remembered(*webView), address);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    EXPECT_EQ(delegate->finished, 1);
}

TEST_P(AdapterContract, SubFrameRequestsReachTheDelegateOfEitherKindLikePageRequests) {
    auto modern = makeView<NVWKWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*modern, *delegate, "/framed"));
    // The sub-frame's request may come after the page's end, so the second check is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return delegate->checked.size() == 2; }));
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{url("/framed"), url("/embed")}));

    // A fresh delegate for the older kind, so its checked list starts empty.
    auto older = std::make_shared<ScreenDelegate>();
    auto legacy = makeView<NVWebView>(older);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*legacy, *older, "/framed"));
    ASSERT_TRUE(waitUntil([&] { return older->checked.size() == 2; }));
    EXPECT_EQ(older->checked, (std::vector<std::string>{url("/framed"), url("/embed")}));
}

TEST_P(AdapterContract, BlockingEvaluationGivesTheValueAsTextAndNothingWhenTheScriptThrows) {
    auto webView = makeView<NVWKWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
    // A number comes back as its text; undefined gives nothing.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("count()"), "42");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("undefined"), std::nullopt);
    // Evaluated directly on the engine to get the exact error text the log line must carry.
    std::optional<Error> thrown = webView->engine().evaluateScriptNow("boom()").failure();
    ASSERT_TRUE(thrown);
    {
        Log::Capture log;
        EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("boom()"), std::nullopt);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"evaluateJavaScript error : " + thrown->localizedDescription}));
        EXPECT_TRUE(log.contains("boom"));
    }
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/untitled"));
    // A page without a title gives empty text, not nothing.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_P(AdapterContract, WaitServesTheRunLoopAndASecondWaitInsideIt) {
    auto webView = makeView<NVWKWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    std::optional<std::string> inner;
    // Due at once: it runs in the first turn of the outer wait, before any answer.
    RunLoop::main().post([&] { inner = webView->stringByEvaluatingJavaScriptFromString("count()"); });
    std::optional<std::string> outer = webView->stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_EQ(inner, "42");
    EXPECT_EQ(outer, "Home");
}

TEST_P(AdapterContract, EvaluationBeforeTheLoadCommitsAnswersForThePageStillShown) {
    auto webView = makeView<NVWKWebView>(delegate);
    webView->loadRequestFromString(url("/"));
    // Before the load commits, evaluation answers for the empty page still shown.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "") << "the empty page";
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 1; }));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
}

TEST_P(AdapterContract, ScreensOfTheSharedConfigurationShareCookies) {
    const auto& manager = PVShareCookiesManager::shareCookies();
    EXPECT_EQ(PVShareCookiesManager::shareCookies(), manager);
    // The shared configuration uses the manager's process pool, which is what lets views share
    // cookies.
    EXPECT_EQ(manager->wkWebViewCookies()->processPool(), manager->wkProcessPoll());

    auto first = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455}, *manager->wkWebViewCookies());
    first->setDelegateViews(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*first, *delegate, "/signin"));
    auto second = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455}, *manager->wkWebViewCookies());
    second->setDelegateViews(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*second, *delegate, "/article"));
    EXPECT_EQ(received("/article").size(), 1u);
    // The cookie set by /signin in the first view is sent with the second view's request and is
    // visible to its scripts.
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
    EXPECT_EQ(second->stringByEvaluatingJavaScriptFromString("document.cookie"), "remember_token=abc");
}

TEST_P(AdapterContract, JsonConversionOnTheOlderKindGivesOnlyObjectsAndArrays) {
    auto webView = makeView<NVWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    struct Case {
        const char* script;
        std::optional<Value> expected;
    };
    for (const Case& each : {Case{"shareInfo()", Value(Value::Dictionary{{"title", "Home"}, {"count", 42}})},
                             Case{"list()", Value(Value::Array{1, "two"})}, Case{"document.title", std::nullopt},
                             Case{"count()", std::nullopt}, Case{"boom()", std::nullopt}, Case{"missing()", std::nullopt}}) {
        int calls = 0;
        webView->evaluateJavaScript(each.script, [&](std::optional<Value> result, std::optional<Error> error) {
            ++calls;
            EXPECT_EQ(result, each.expected) << each.script;
            EXPECT_FALSE(error) << "this engine never reports an error: " << each.script;
        });
        // The completion runs exactly once, before evaluateJavaScript returns.
        EXPECT_EQ(calls, 1) << "answered before the call returns: " << each.script;
    }
    webView->evaluateJavaScript("shareInfo()", nullptr); // without a completion it only evaluates
}

TEST_P(AdapterContract, RequestAndAddressesOfTheOlderKindAreTheEnginesRequest) {
    auto webView = makeView<NVWebView>(delegate);
    ASSERT_NO_FATAL_FAILURE(loadAndWait(*webView, *delegate, "/"));
    tapLink(*webView, "article");
    ASSERT_TRUE(waitUntil([&] { return delegate->finished == 2; }));
    // Unlike the newer kind, the older kind's request follows the engine to the linked page.
    EXPECT_EQ(webView->request()->absoluteString(), url("/article"));
    EXPECT_EQ(webView->URL()->absoluteString(), url("/article"));
    EXPECT_EQ(shown(*webView), url("/article"));
}

} // namespace
} // namespace parvela::test
