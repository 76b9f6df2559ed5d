#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/WebKitEngine.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/desktop/WebKitSiteTest.h"

using namespace platform;

namespace {

// Writes down what the engine tells its owner, and refuses the addresses it is told to.
class RecordingClient : public WebEngineClient {
public:
    std::vector<std::string> events;
    std::vector<NavigationAction> decided;
    std::vector<NavigationAction> windows;
    std::vector<Navigation> started;
    std::vector<Navigation> finished;
    std::vector<Error> failures;
    std::vector<double> progress;
    std::set<std::string> refused;
    WebEngine* engine = nullptr;
    // Run inside the next decision, before it is answered.
    std::function<void()> duringDecision;

    int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    int ends() const { return count("finish") + count("fail-provisional") + count("fail"); }

    bool decidePolicy(const NavigationAction& action) override {
        decided.push_back(action);
        if (auto during = std::exchange(duringDecision, nullptr)) during();
        return !refused.count(action.request.absoluteString());
    }
    void createWindow(const NavigationAction& action) override { windows.push_back(action); }
    void didStartProvisionalNavigation(const Navigation& navigation) override {
        events.push_back("start");
        started.push_back(navigation);
    }
    void didCommitNavigation(const Navigation&) override { events.push_back("commit"); }
    void didFinishNavigation(const Navigation& navigation) override {
        events.push_back("finish");
        finished.push_back(navigation);
    }
    void didFailProvisionalNavigation(const Navigation&, const Error& error) override {
        events.push_back("fail-provisional");
        failures.push_back(error);
    }
    void didFailNavigation(const Navigation&, const Error& error) override {
        events.push_back("fail");
        failures.push_back(error);
    }
    void didChangeUrl() override { events.push_back("url " + (engine->url() ? engine->url()->absoluteString() : "")); }
    void didChangeEstimatedProgress() override { progress.push_back(engine->estimatedProgress()); }
};

class WebKitEngineTest : public parvela::test::WebKitSiteTest {
protected:
    void SetUp() override {
        WebKitSiteTest::SetUp();
        engine = WebEngineBackend::sharedContext()->makeEngine();
        client.engine = engine.get();
        engine->setClient(&client);
    }
    void TearDown() override {
        engine->setClient(nullptr);
        engine.reset();
        WebKitSiteTest::TearDown();
    }

    // Loads the address and waits for its navigation's end (finished or failed).
    void loadAndWait(const std::string& address) {
        int ends = client.ends();
        engine->load(UrlRequest::withString(address));
        ASSERT_TRUE(runUntil([&] { return client.ends() > ends; })) << address;
    }
    ScriptResult evaluate(const std::string& script) {
        std::optional<ScriptResult> answer;
        engine->evaluateScript(script, [&](ScriptResult result) { answer = std::move(result); });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << script;
        return answer.value_or(ScriptResult(std::nullopt));
    }
    std::vector<std::string> decidedAddresses() const {
        std::vector<std::string> addresses;
        for (auto& action : client.decided) addresses.push_back(action.request.absoluteString());
        return addresses;
    }

    std::shared_ptr<WebEngine> engine;
    RecordingClient client;
};

TEST_F(WebKitEngineTest, LoadIsDecidedStartedCommittedAndFinishedWithRisingProgress) {
    EXPECT_EQ(engine->estimatedProgress(), 0.0);
    EXPECT_FALSE(engine->url());
    EXPECT_FALSE(engine->currentRequest());

    UrlRequest request = UrlRequest::withString(url("/article"));
    request.setValueForHTTPHeaderField("yes", "X-Asked");
    engine->load(request);
    EXPECT_TRUE(client.decided.empty()) << "decided on a later turn, not inside load()";
    ASSERT_TRUE(runUntil([&] { return client.ends() == 1; }));

    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "commit", "url " + url("/article"), "finish"}));
    ASSERT_EQ(client.decided.size(), 1u);
    EXPECT_TRUE(client.decided[0].isMainFrame());
    EXPECT_EQ(client.decided[0].request.valueForHTTPHeaderField("X-Asked"), "yes") << "the loaded request itself";
    EXPECT_EQ(client.started[0].id, client.finished[0].id);
    EXPECT_EQ(client.finished[0].request.absoluteString(), url("/article"));
    EXPECT_EQ(received("/article").size(), 1u);
    EXPECT_EQ(receivedHeader("/article", "X-Asked"), "yes");

    ASSERT_FALSE(client.progress.empty());
    EXPECT_TRUE(std::is_sorted(client.progress.begin(), client.progress.end()));
    EXPECT_EQ(client.progress.back(), 1.0);
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/article"));
    EXPECT_FALSE(engine->isLoading());
    // WebKitGTK reports the title after the load's end.
    EXPECT_TRUE(runUntil([&] { return engine->title() == "Article"; }));
}

TEST_F(WebKitEngineTest, RedirectIsDecidedAndTheNavigationEndsAtItsTarget) {
    loadAndWait(url("/moved"));
    EXPECT_EQ(decidedAddresses(), (std::vector<std::string>{url("/moved"), url("/article")}));
    EXPECT_FALSE(client.decided[0].isRedirect);
    EXPECT_TRUE(client.decided[1].isRedirect);
    EXPECT_TRUE(client.decided[1].isMainFrame());
    EXPECT_EQ(client.count("start"), 1);
    ASSERT_EQ(client.finished.size(), 1u);
    EXPECT_EQ(client.finished[0].request.absoluteString(), url("/article"));
    EXPECT_EQ(engine->url()->absoluteString(), url("/article"));
}

TEST_F(WebKitEngineTest, RefusedLoadRequestsNothingAndReportsNothing) {
    loadAndWait(url("/article"));
    client.events.clear();
    client.refused.insert(url("/pop"));
    engine->load(UrlRequest::withString(url("/pop")));
    ASSERT_TRUE(runUntil([&] { return client.decided.size() == 2; }));
    // A load asked afterwards ends; nothing of the refused one may come before it.
    loadAndWait(url("/untitled"));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "commit", "url " + url("/untitled"), "finish"}));
    EXPECT_TRUE(received("/pop").empty());
}

TEST_F(WebKitEngineTest, RefusedRedirectFailsItsNavigation) {
    client.refused.insert(url("/article"));
    loadAndWait(url("/moved"));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional"}));
    EXPECT_EQ(client.failures[0], WebErrors::interruptedByPolicyChange());
    EXPECT_FALSE(engine->url());
}

TEST_F(WebKitEngineTest, FailedLoadsCarryTheSystemsErrorCodesAndKeepThePageShown) {
    loadAndWait(url("/article"));
    struct Case {
        std::string address;
        long code;
    };
    for (const Case& failing : {Case{parvela::test::closedPortUrl(), UrlErrorCode::cannotConnectToHost},
                                Case{"unknownscheme:thing", UrlErrorCode::unsupportedUrl}}) {
        client.failures.clear();
        loadAndWait(failing.address);
        ASSERT_EQ(client.failures.size(), 1u) << failing.address;
        EXPECT_EQ(client.failures[0].domain, ErrorDomain::url) << failing.address;
        EXPECT_EQ(client.failures[0].code, failing.code) << failing.address;
        EXPECT_EQ(engine->url()->absoluteString(), url("/article")) << "no error page of WebKit's own";
        EXPECT_EQ(engine->title(), "Article");
    }
}

TEST_F(WebKitEngineTest, StopLoadingCancelsTheNavigationInProgress) {
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(runUntil([&] { return client.count("start") == 1; }));
    EXPECT_TRUE(engine->isLoading());
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/held")) << "the request in progress";
    engine->stopLoading();
    ASSERT_TRUE(runUntil([&] { return client.ends() == 1; }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional"}));
    EXPECT_EQ(client.failures[0], WebErrors::cancelled());
}

TEST_F(WebKitEngineTest, NewLoadReplacesTheOneInProgressWhichFailsAsCancelled) {
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(runUntil([&] { return client.count("start") == 1; }));
    loadAndWait(url("/article"));
    ASSERT_TRUE(runUntil([&] { return client.count("finish") == 1; }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional", "start", "commit",
                                                       "url " + url("/article"), "finish"}));
    EXPECT_EQ(client.failures[0], WebErrors::cancelled());
}

TEST_F(WebKitEngineTest, LinkFollowedInThePageIsDecidedAsALinkOfTheMainFrame) {
    loadAndWait(url("/"));
    client.decided.clear();
    evaluate("document.getElementById('article').click()");
    ASSERT_TRUE(runUntil([&] { return client.count("finish") == 2; }));
    ASSERT_EQ(client.decided.size(), 1u);
    EXPECT_EQ(client.decided[0].navigationType, NavigationType::LinkActivated);
    EXPECT_TRUE(client.decided[0].isMainFrame());
    EXPECT_EQ(client.started.back().request.absoluteString(), url("/article")) << "the link's request from the start";
    EXPECT_EQ(engine->url()->absoluteString(), url("/article"));
    EXPECT_TRUE(engine->canGoBack());

    engine->goBack();
    ASSERT_TRUE(runUntil([&] { return client.count("finish") == 3; }));
    EXPECT_EQ(client.decided.back().navigationType, NavigationType::BackForward);
    EXPECT_EQ(engine->url()->absoluteString(), url("/"));
}

TEST_F(WebKitEngineTest, EmbeddedFrameIsDecidedForAFrameThatIsNotTheMainOne) {
    loadAndWait(url("/framed"));
    ASSERT_TRUE(runUntil([&] { return !received("/embed").empty(); }));
    ASSERT_EQ(decidedAddresses(), (std::vector<std::string>{url("/framed"), url("/embed")}));
    EXPECT_TRUE(client.decided[0].isMainFrame());
    ASSERT_TRUE(client.decided[1].targetFrame);
    EXPECT_FALSE(client.decided[1].targetFrame->isMainFrame);
    EXPECT_EQ(engine->url()->absoluteString(), url("/framed")) << "the frame does not change the page's address";
}

TEST_F(WebKitEngineTest, RefusedEmbeddedFrameIsNotRequested) {
    client.refused.insert(url("/embed"));
    loadAndWait(url("/framed"));
    EXPECT_EQ(decidedAddresses(), (std::vector<std::string>{url("/framed"), url("/embed")}));
    EXPECT_TRUE(received("/embed").empty());
    // WebKitGTK may tell the title after the load's end when it is busy.
    EXPECT_TRUE(runUntil([&] { return engine->title() == "Framed"; }, 5)) << engine->title();
}

TEST_F(WebKitEngineTest, NewWindowActionsAreDecidedWithoutTargetFrameThenHandedOver) {
    loadAndWait(url("/"));
    client.decided.clear();
    evaluate("document.getElementById('pop').click()");
    evaluate("window.open('/untitled')");
    ASSERT_TRUE(runUntil([&] { return client.windows.size() == 2; }));
    EXPECT_EQ(decidedAddresses(), (std::vector<std::string>{url("/pop"), url("/untitled")}));
    for (auto& action : client.decided) EXPECT_TRUE(action.opensNewWindow());
    EXPECT_EQ(client.windows[0].request.absoluteString(), url("/pop"));
    EXPECT_TRUE(received("/pop").empty()) << "no window of WebKit's own loads it";

    client.refused.insert(url("/article"));
    evaluate("window.open('/article')");
    ASSERT_TRUE(runUntil([&] { return client.decided.size() == 3; }));
    // The refusal is final: a later action comes through alone.
    evaluate("window.open('/pop')");
    ASSERT_TRUE(runUntil([&] { return client.windows.size() == 3; }));
    EXPECT_EQ(client.windows[2].request.absoluteString(), url("/pop"));
}

TEST_F(WebKitEngineTest, PageChangingItsOwnAddressShowsTheNewAddressWithoutNavigation) {
    loadAndWait(url("/"));
    client.events.clear();
    evaluate("document.getElementById('part').click()");
    ASSERT_TRUE(runUntil([&] { return engine->url()->absoluteString() == url("/#part"); }));
    evaluate("history.pushState({}, '', '/elsewhere')");
    ASSERT_TRUE(runUntil([&] { return engine->url()->absoluteString() == url("/elsewhere"); }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"url " + url("/#part"), "url " + url("/elsewhere")}));
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/elsewhere"));
}

TEST_F(WebKitEngineTest, ScriptResultsComeAsValuesNothingOrErrors) {
    loadAndWait(url("/"));
    struct Case {
        std::string script;
        std::optional<Value> value;
    };
    for (const Case& each : {Case{"document.title", Value("Home")}, Case{"count()", Value(42)},
                             Case{"1.5", Value(1.5)}, Case{"true", Value(true)}, Case{"null", Value()},
                             Case{"({a: 1, b: ['x']})", Value(Value::Dictionary{{"a", 1}, {"b", Value::Array{"x"}}})},
                             Case{"undefined", std::nullopt}, Case{"(function () {})", std::nullopt},
                             Case{"document.body", std::nullopt}}) {
        ScriptResult result = evaluate(each.script);
        EXPECT_TRUE(result.ok()) << each.script;
        EXPECT_EQ(result, each.value) << each.script;
    }
    ScriptResult thrown = evaluate("throw new Error('boom')");
    ASSERT_FALSE(thrown.ok());
    EXPECT_EQ(thrown.error().domain, ErrorDomain::javaScript);
    EXPECT_EQ(thrown.error().code, ScriptErrorCode::exceptionOccurred);
    EXPECT_NE(thrown.error().localizedDescription.find("boom"), std::string::npos) << thrown.error().localizedDescription;
}

TEST_F(WebKitEngineTest, EvaluationRunsInThePageShownAtThatMoment) {
    EXPECT_EQ(evaluate("location.href"), Value("about:blank")) << "the empty page before any load";
    loadAndWait(url("/"));
    engine->load(UrlRequest::withString(url("/held")));
    EXPECT_EQ(evaluate("document.title"), Value("Home")) << "the page shown until the next one commits";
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

TEST_F(WebKitEngineTest, EvaluationWaitingWhenTheEngineGoesIsAnsweredAsLost) {
    loadAndWait(url("/"));
    std::optional<ScriptResult> answer;
    engine->evaluateScript("for (;;) {}", [&](ScriptResult result) { answer = std::move(result); });
    engine->setClient(nullptr);
    engine.reset();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error(), WebErrors::scriptLost());
    engine = WebEngineBackend::sharedContext()->makeEngine();
}

TEST_F(WebKitEngineTest, EndOfTheWebProcessEndsItsNavigationOnceAndAnswersItsEvaluations) {
    loadAndWait(url("/"));
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(runUntil([&] { return client.count("start") == 2; }));
    std::optional<ScriptResult> answer;
    engine->evaluateScript("for (;;) {}", [&](ScriptResult result) { answer = std::move(result); });
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(*engine)->widget()));
    ASSERT_TRUE(runUntil([&] { return answer.has_value() && client.ends() == 2; }));
    ASSERT_FALSE(answer->ok()) << "not a script that gave nothing";
    EXPECT_EQ(answer->error(), WebErrors::scriptLost());
    releaseHeldPage();
    // Whatever WebKitGTK reports afterwards, the navigation has had its one end.
    loadAndWait(url("/article"));
    EXPECT_EQ(client.count("fail-provisional"), 1);
    EXPECT_EQ(client.count("finish"), 2);
}

TEST_F(WebKitEngineTest, EngineLetGoInsideItsOwnDecisionGoesQuietly) {
    client.duringDecision = [&] {
        engine->setClient(nullptr);
        engine.reset();
    };
    engine->load(UrlRequest::withString(url("/article")));
    ASSERT_TRUE(runUntil([&] { return !engine; }));
    engine = WebEngineBackend::sharedContext()->makeEngine();
    client.engine = engine.get();
    engine->setClient(&client);
    loadAndWait(url("/"));
    EXPECT_EQ(client.count("finish"), 1) << "nothing came of the engine that went";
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
        each.setPlacement(placement);
    }
    void loadBoth() {
        loadAndWait(url("/"));
        other->load(UrlRequest::withString(url("/article")));
        ASSERT_TRUE(runUntil([&] { return otherClient.count("finish") == 1; }));
    }

    std::shared_ptr<WebEngine> other;
    RecordingClient otherClient;
};

TEST_F(SharedWebProcessTest, PagesOfAnEndedProcessComeBackWhenTheirViewIsVisible) {
    loadBoth();
    show(*other);
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(*engine)->widget()));
    ASSERT_TRUE(runUntil([&] { return otherClient.count("finish") == 2; })) << "the other page went too, and came back";
    EXPECT_EQ(other->url()->absoluteString(), url("/article"));
    EXPECT_EQ(client.count("finish"), 1) << "a view not shown waits";
    show(*engine);
    ASSERT_TRUE(runUntil([&] { return client.count("finish") == 2; }));
    EXPECT_EQ(evaluate("document.title"), Value("Home"));
}

TEST_F(SharedWebProcessTest, PageEndedForAScriptThatNeverEndsIsNotLoadedAgainByItself) {
    loadBoth();
    show(*engine);
    show(*other);
    WebKitEngine::of(*engine)->setScriptAnswerBound(0.2);
    ScriptResult result = evaluate("for (;;) {}");
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(runUntil([&] { return otherClient.count("finish") == 2; }));
    EXPECT_EQ(client.count("finish"), 1);
}

TEST_F(SharedWebProcessTest, ViewGoingWithAStuckScriptFreesTheSharedProcessForTheOthers) {
    loadBoth();
    show(*other);
    WebKitEngine::of(*engine)->setScriptAnswerBound(0.3);
    engine->evaluateScript("for (;;) {}", [](ScriptResult) {});
    engine->setClient(nullptr);
    engine.reset();
    ASSERT_TRUE(runUntil([&] { return otherClient.count("finish") == 2; })) << "the stuck process was ended";
    std::optional<ScriptResult> answer;
    other->evaluateScript("document.title", [&](ScriptResult result) { answer = std::move(result); });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, Value("Article"));
    engine = WebEngineBackend::sharedContext()->makeEngine();
}

} // namespace
