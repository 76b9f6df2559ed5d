#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/desktop/WebKitPageMessages.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"
#include "platform/web/testing/WindowStandIn.h"
#include "tests/platform/desktop/WebKitContractBackend.h"
#include "tests/platform/webcontract/EngineContract.h"

using namespace platform;

namespace {

using parvela::test::RecordingEngineClient;

// What only WebKitGTK shows: its conversion of script values, window.open, a page
// changing its own address, scripts that never end and the shared web process. The rules
// it shares with the simulated engine are the engine contract (tests/platform/webcontract).
class WebKitEngineTest : public parvela::test::EngineContract {
protected:
    std::unique_ptr<parvela::test::ContractBackend> makeBackend() override {
        return std::make_unique<parvela::test::WebKitContractBackend>();
    }
};

// The stored cache-model preference is the web context's model: read when a context
// starts and again whenever it changes; a removed or unknown one gives WebKitGTK's default.
TEST_F(WebKitEngineTest, TheCacheModelFollowsTheStoredPreference) {
    auto& defaults = UserDefaults::standard();
    const char* key = WebEngineContext::cacheModelPreferenceKey;
    defaults.removeObjectForKey(key);
    const auto fresh = std::make_shared<WebKitEngineContext>(std::make_shared<WebKitWebsiteStore>());
    // WebKitGTK's default.
    const WebKitCacheModel own = WEBKIT_CACHE_MODEL_WEB_BROWSER;
    EXPECT_EQ(webkit_web_context_get_cache_model(fresh->webContext()), own);

    defaults.setObject(Value(0), key);
    const auto started = std::make_shared<WebKitEngineContext>(std::make_shared<WebKitWebsiteStore>());
    EXPECT_EQ(webkit_web_context_get_cache_model(started->webContext()), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    const auto shared = std::dynamic_pointer_cast<WebKitEngineContext>(WebEngineBackend::sharedContext());
    ASSERT_TRUE(shared);
    const std::vector<std::pair<std::optional<Value>, WebKitCacheModel>> changes{
        {Value(2), WEBKIT_CACHE_MODEL_WEB_BROWSER}, {Value(0), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER},
        {Value(1), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER}, {std::nullopt, own},
        {Value(0), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER}, {Value(7), own},
        {Value(0), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER}, {Value("0"), own},
    };
    for (const auto& [stored, model] : changes) {
        SCOPED_TRACE(stored ? stored->description() : "(removed)");
        defaults.setObject(stored, key);
        for (const auto& context : {fresh, started, shared}) EXPECT_EQ(webkit_web_context_get_cache_model(context->webContext()), model);
    }
    defaults.removeObjectForKey(key);
}

// window.open is a new-window action as a blank-target link is (the contract taps one).
TEST_F(WebKitEngineTest, WindowOpenIsDecidedWithoutTargetFrameThenHandedOver) {
    loadAndWait(url("/"));
    client.decided.clear();
    evaluate("window.open('/untitled')");
    ASSERT_TRUE(waitUntil([&] { return client.windows.size() == 1; }));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/untitled")}));
    EXPECT_TRUE(client.decided[0].opensNewWindow());
    EXPECT_EQ(client.windows[0].request.absoluteString(), url("/untitled"));
    EXPECT_TRUE(received("/untitled").empty()) << "no window of WebKit's own loads it";

    client.refused.insert(url("/article"));
    evaluate("window.open('/article')");
    ASSERT_TRUE(waitUntil([&] { return client.decided.size() == 2; }));
    // The refusal is final: a later action comes through alone.
    evaluate("window.open('/pop')");
    ASSERT_TRUE(waitUntil([&] { return client.windows.size() == 2; }));
    EXPECT_EQ(client.windows[1].request.absoluteString(), url("/pop"));
    EXPECT_EQ(client.decided.size(), 3u);
}

TEST_F(WebKitEngineTest, PageChangingItsOwnAddressShowsTheNewAddressWithoutNavigation) {
    loadAndWait(url("/"));
    client.events.clear();
    evaluate("document.getElementById('part').click()");
    ASSERT_TRUE(waitUntil([&] { return engine->url()->absoluteString() == url("/#part"); }));
    evaluate("history.pushState({}, '', '/elsewhere')");
    ASSERT_TRUE(waitUntil([&] { return engine->url()->absoluteString() == url("/elsewhere"); }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"url " + url("/#part"), "url " + url("/elsewhere")}));
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/elsewhere"));
}

// A view asked for no page answers its agent from its settings, without a web process;
// the answer is the one its page's process gives once a page is shown.
TEST_F(WebKitEngineTest, TheAgentOfAViewWithoutAPageIsTheOneItsPagesSee) {
    engine->setCustomUserAgent("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Probe/2.0");
    ScriptResult before = evaluate("navigator.userAgent");
    EXPECT_EQ(before, Value(WebKitEngine::of(*engine)->sentUserAgent()));
    loadAndWait(url("/"));
    EXPECT_EQ(evaluate("navigator.userAgent"), Value(WebKitEngine::of(*engine)->sentUserAgent()));
    // A page's own answer wins once there is a page.
    evaluate("Object.defineProperty(navigator, 'userAgent', {value: 'page'})");
    EXPECT_EQ(evaluate("navigator.userAgent"), Value("page"));
}

// Values as JSON holds them; what it cannot hold is nothing (the contract has the rest).
TEST_F(WebKitEngineTest, ScriptValuesComeAsJsonHoldsThem) {
    loadAndWait(url("/"));
    struct Case {
        std::string script;
        std::optional<Value> value;
    };
    for (const Case& each : {Case{"1.5", Value(1.5)}, Case{"true", Value(true)}, Case{"null", Value()},
                             Case{"({a: 1, b: ['x']})", Value(Value::Dictionary{{"a", 1}, {"b", Value::Array{"x"}}})},
                             Case{"(function () {})", std::nullopt}, Case{"document.body", std::nullopt}}) {
        ScriptResult result = evaluate(each.script);
        EXPECT_TRUE(result.ok()) << each.script;
        EXPECT_EQ(result, each.value) << each.script;
    }
    ScriptResult thrown = evaluate("throw new Error('boom')");
    ASSERT_FALSE(thrown.ok());
    EXPECT_EQ(thrown.error().code, ScriptErrorCode::exceptionOccurred);
    EXPECT_NE(thrown.error().localizedDescription.find("boom"), std::string::npos) << thrown.error().localizedDescription;
}

// Any page may post to the engine's message handler: a real page's messages reach the
// client only when they are scroll reports of four finite numbers, none negative.
TEST_F(WebKitEngineTest, APagesMessagesReachTheClientOnlyAsWellFormedScrollReports) {
    struct ScrollRecorder : RecordingEngineClient {
        std::vector<std::vector<double>> scrolls;
        void didChangePageScroll(Point offset, Size size) override {
            // The page's own reports are at its top; the test's are not.
            if (offset.x != 0 || offset.y != 0) scrolls.push_back({offset.x, offset.y, size.width, size.height});
        }
    } recorder;
    loadAndWait(url("/"));
    recorder.engine = engine.get();
    engine->setClient(&recorder);
    const std::string post = std::string("window.webkit.messageHandlers.") + WebKitPageMessages::handlerName + ".postMessage";
    for (const char* message :
         {"['scroll', 1, 2, 3, 4]", "['scroll', 1.5, 0, 3, 4, 'more']", "['scroll', -5, 2, 3, 4]", "['scroll', 5, NaN, 3, 4]",
          "['scroll', 5, 2, Infinity, 4]", "['scroll', '5', 2, 3, 4]", "['scroll', true, 2, 3, 4]", "['scroll', 5, 2, 3]",
          "['scroll', 5, 2, 3, null]", "['scroll', [5], 2, 3, 4]", "['scroll']", "[]", "'scroll'", "({0: 'scroll', 1: 5, 2: 2, 3: 3, 4: 4})",
          "['scroll', new Number(5), 2, 3, 4]", "[new String('scroll'), 5, 2, 3, 4]", "(() => { const a = ['scroll', 5, 2, 3, 4]; a.push(a); return a; })()",
          "[5, 5, 2, 3, 4]", "[['scroll'], 5, 2, 3, 4]", "['Scroll', 5, 2, 3, 4]", "['formPost', 5, 2, 3, 4]",
          "['scroll', 9, 9, 9, 9]"}) {
        ASSERT_TRUE(evaluate(post + "(" + message + ")").ok()) << message;
    }
    EXPECT_TRUE(waitUntil([&] { return !recorder.scrolls.empty() && recorder.scrolls.back()[0] == 9; }));
    engine->setClient(&client);
    EXPECT_EQ(recorder.scrolls, (std::vector<std::vector<double>>{{1, 2, 3, 4}, {1.5, 0, 3, 4}, {9, 9, 9, 9}}));
}

TEST_F(WebKitEngineTest, ScriptThatNeverEndsIsAnsweredAsLostAtTheBoundAndThePageCanBeReplaced) {
    loadAndWait(url("/"));
    WebKitEngine::of(*engine)->setScriptAnswerBound(0.2);
    ScriptResult result = evaluate("for (;;) {}");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WebErrors::scriptLost());
    loadAndWait(url("/article"));
    EXPECT_EQ(client.count("finish"), 2);
    EXPECT_EQ(evaluate("document.title"), Value("Article"));
}

TEST_F(WebKitEngineTest, EndOfTheWebProcessEndsItsNavigationOnceAndAnswersItsEvaluations) {
    loadAndWait(url("/"));
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(waitUntil([&] { return client.count("start") == 2; }));
    std::optional<ScriptResult> answer;
    engine->evaluateScript("for (;;) {}", [&](ScriptResult result) { answer = std::move(result); });
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(*engine)->widget()));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value() && client.ends() == 2; }));
    ASSERT_FALSE(answer->ok()) << "not a script that gave nothing";
    EXPECT_EQ(answer->error(), WebErrors::scriptLost());
    backend().releaseHeldPage();
    // Whatever WebKitGTK reports afterwards, the navigation has had its one end.
    loadAndWait(url("/article"));
    EXPECT_EQ(client.count("fail-provisional"), 1);
    EXPECT_EQ(client.count("finish"), 2);
}

// The engines of one context share a web process: when it ends, every page goes with it
// and comes back once its view is visible; a page ended for being stuck does not.
class SharedWebProcessTest : public WebKitEngineTest {
protected:
    void SetUp() override {
        WebKitEngineTest::SetUp();
        other = WebEngineBackend::sharedContext()->makeEngine();
        otherClient.engine = other.get();
        other->setClient(&otherClient);
    }
    void TearDown() override {
        other->setClient(nullptr);
        other.reset();
        WebKitEngineTest::TearDown();
    }
    static void show(WebEngine& each) {
        WebViewPlacement placement;
        placement.frameInWindow = {0, 0, 375, 667};
        placement.visible = true;
        WindowStandIn::place(each, placement);
    }
    void loadBoth() {
        loadAndWait(url("/"));
        other->load(UrlRequest::withString(url("/article")));
        ASSERT_TRUE(waitUntil([&] { return otherClient.count("finish") == 1; }));
    }

    std::shared_ptr<WebEngine> other;
    RecordingEngineClient otherClient;
};

// WebKitGTK at times starts no page at all, ever, when related views make their first
// loads together (a tab opened while the first one loads): the second view's load waits
// for the first one's to start, and a load asked meanwhile replaces it.
TEST_F(SharedWebProcessTest, FirstLoadsOfTheViewsGoOneAtATimeUntilTheProcessRuns) {
    std::optional<int> startsWhenDecided;
    otherClient.duringDecision = [&] { startsWhenDecided = client.count("start"); };
    engine->load(UrlRequest::withString(url("/")));
    other->load(UrlRequest::withString(url("/article")));
    other->load(UrlRequest::withString(url("/article")));
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 1 && otherClient.count("finish") == 1; }));
    EXPECT_EQ(startsWhenDecided, 1) << "the first view's load had started";
    EXPECT_EQ(otherClient.decidedAddresses(), (std::vector<std::string>{url("/article")}));
    EXPECT_EQ(received("/article").size(), 1u);

    // Once the process runs, loads go at once.
    engine->load(UrlRequest::withString(url("/pop")));
    other->load(UrlRequest::withString(url("/untitled")));
    EXPECT_EQ(otherClient.decided.size(), 1u) << "decided on a later turn";
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 2 && otherClient.count("finish") == 2; }));
}

// A first load that never starts does not hold the others.
TEST_F(WebKitEngineTest, FirstLoadThatNeverStartsLetsTheWaitingLoadGo) {
    for (const std::string ending : {"refused", "stopped", "engine gone"}) {
        SCOPED_TRACE(ending);
        // A pool of its own, whose web process has not started yet.
        std::shared_ptr<WebEngineContext> pool = WebEngineBackend::makeContext();
        std::shared_ptr<WebEngine> first = pool->makeEngine();
        std::shared_ptr<WebEngine> second = pool->makeEngine();
        RecordingEngineClient firstClient;
        RecordingEngineClient secondClient;
        firstClient.engine = first.get();
        secondClient.engine = second.get();
        first->setClient(&firstClient);
        second->setClient(&secondClient);
        if (ending == "refused") firstClient.refused.insert(url("/"));

        first->load(UrlRequest::withString(url("/")));
        second->load(UrlRequest::withString(url("/article")));
        if (ending == "stopped") first->stopLoading();
        if (ending == "engine gone") {
            first->setClient(nullptr);
            first.reset();
        }
        EXPECT_TRUE(waitUntil([&] { return secondClient.count("finish") == 1; }));
        EXPECT_EQ(firstClient.count("start"), 0);
        if (first) first->setClient(nullptr);
        second->setClient(nullptr);
    }
}

// The first load of a new web process, again and again (a pool of its own each time, so
// a process of its own): WebKitGTK at times never starts it, most often on a loaded
// machine; the engine asks again after a bounded wait, so that each comes to its end.
TEST_F(WebKitEngineTest, EveryFirstLoadOfANewWebProcessComesToItsEnd) {
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<WebEngineContext> pool = WebEngineBackend::makeContext();
        std::shared_ptr<WebEngine> fresh = pool->makeEngine();
        RecordingEngineClient freshClient;
        freshClient.engine = fresh.get();
        fresh->setClient(&freshClient);
        fresh->load(UrlRequest::withString(url("/")));
        EXPECT_TRUE(waitUntil([&] { return freshClient.count("finish") == 1; }, 120));
        EXPECT_EQ(freshClient.count("start"), 1);
        EXPECT_EQ(freshClient.decidedAddresses(), (std::vector<std::string>{url("/")}));
        fresh->setClient(nullptr);
    }
}

TEST_F(SharedWebProcessTest, PagesOfAnEndedProcessComeBackWhenTheirViewIsVisible) {
    loadBoth();
    show(*other);
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(*engine)->widget()));
    ASSERT_TRUE(waitUntil([&] { return otherClient.count("finish") == 2; })) << "the other page went too, and came back";
    EXPECT_EQ(other->url()->absoluteString(), url("/article"));
    EXPECT_EQ(client.count("finish"), 1) << "a view not shown waits";
    show(*engine);
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 2; }));
    EXPECT_EQ(evaluate("document.title"), Value("Home"));
}

// The pages coming back are the first loads of a new web process, and meet the same
// WebKitGTK fault: the one decided second waits for the other's to start.
TEST_F(SharedWebProcessTest, PagesComingBackTogetherLoadOneAtATime) {
    loadBoth();
    show(*engine);
    show(*other);
    const int starts = client.count("start");
    const int otherStarts = otherClient.count("start");
    std::optional<int> otherStartedWhenDecided;
    std::optional<int> startedWhenOtherDecided;
    client.duringDecision = [&] { otherStartedWhenDecided = otherClient.count("start") - otherStarts; };
    otherClient.duringDecision = [&] { startedWhenOtherDecided = client.count("start") - starts; };
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(*engine)->widget()));
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 2 && otherClient.count("finish") == 2; }));
    ASSERT_TRUE(otherStartedWhenDecided && startedWhenOtherDecided);
    EXPECT_EQ(*otherStartedWhenDecided + *startedWhenOtherDecided, 1) << "exactly one waited for the other's start";
    EXPECT_EQ(evaluate("document.title"), Value("Home"));
}

TEST_F(SharedWebProcessTest, PageEndedForAScriptThatNeverEndsIsNotLoadedAgainByItself) {
    loadBoth();
    show(*engine);
    show(*other);
    WebKitEngine::of(*engine)->setScriptAnswerBound(0.2);
    ScriptResult result = evaluate("for (;;) {}");
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(waitUntil([&] { return otherClient.count("finish") == 2; }));
    EXPECT_EQ(client.count("finish"), 1);
}

TEST_F(SharedWebProcessTest, ViewGoingWithAStuckScriptFreesTheSharedProcessForTheOthers) {
    loadBoth();
    show(*other);
    WebKitEngine::of(*engine)->setScriptAnswerBound(0.3);
    engine->evaluateScript("for (;;) {}", [](ScriptResult) {});
    engine->setClient(nullptr);
    engine.reset();
    ASSERT_TRUE(waitUntil([&] { return otherClient.count("finish") == 2; })) << "the stuck process was ended";
    std::optional<ScriptResult> answer;
    other->evaluateScript("document.title", [&](ScriptResult result) { answer = std::move(result); });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, Value("Article"));
    engine = WebEngineBackend::sharedContext()->makeEngine();
}

} // namespace
