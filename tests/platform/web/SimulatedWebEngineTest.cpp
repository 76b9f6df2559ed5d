#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"

using namespace platform;

namespace {

// Records what an engine tells its owner, as short lines ("decide main http://a/").
class RecordingClient : public WebEngineClient {
public:
    explicit RecordingClient(WebEngine& engine) : m_engine(engine) { engine.setClient(this); }
    ~RecordingClient() override { m_engine.setClient(nullptr); }

    std::vector<std::string> events;
    std::vector<NavigationAction> actions;
    std::vector<double> progress;
    std::vector<std::string> denied;

    bool decidePolicy(const NavigationAction& action) override {
        actions.push_back(action);
        std::string frame = action.opensNewWindow() ? "new-window" : action.isMainFrame() ? "main" : "frame";
        events.push_back("decide " + frame + " " + action.request.absoluteString());
        for (const std::string& address : denied) {
            if (address == action.request.absoluteString()) return false;
        }
        return true;
    }
    void createWindow(const NavigationAction& action) override { events.push_back("window " + action.request.absoluteString()); }
    void didStartProvisionalNavigation(const Navigation&) override { events.push_back("start"); }
    void didCommitNavigation(const Navigation&) override { events.push_back("commit"); }
    void didFinishNavigation(const Navigation&) override { events.push_back("finish"); }
    void didFailProvisionalNavigation(const Navigation&, const Error& error) override {
        events.push_back("fail-provisional " + std::to_string(error.code));
    }
    void didFailNavigation(const Navigation&, const Error& error) override { events.push_back("fail " + std::to_string(error.code)); }
    void didChangeEstimatedProgress() override { progress.push_back(m_engine.estimatedProgress()); }

private:
    WebEngine& m_engine;
};

class SimulatedWebEngineTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        SimulatedSiteTest::SetUp();
        site->addPage("http://site.test/", {.title = "Home",
                                            .links = {{"http://site.test/a"}, {"http://site.test/pop", LinkTarget::NewWindow}}});
        site->addPage("http://site.test/a", {.title = "A"});
        site->addPage("http://site.test/slow", {.title = "Slow"});
        context = WebEngineBackend::makeContext();
        engine = context->makeEngine();
        simulated = SimulatedWebEngine::of(*engine);
        client = std::make_unique<RecordingClient>(*engine);
    }
    void load(const std::string& address) { engine->load(UrlRequest::withString(address)); }

    std::shared_ptr<WebEngineContext> context;
    std::shared_ptr<WebEngine> engine;
    SimulatedWebEngine* simulated = nullptr;
    std::unique_ptr<RecordingClient> client;
};

TEST_F(SimulatedWebEngineTest, LoadStepsAndProgressFollowTheVirtualClock) {
    load("http://site.test/");
    EXPECT_TRUE(client->events.empty()) << "the decision comes on a later turn, not inside load()";

    turn();
    EXPECT_EQ(client->events, (std::vector<std::string>{"decide main http://site.test/", "start"}));
    EXPECT_EQ(client->progress, (std::vector<double>{0.1}));
    EXPECT_FALSE(engine->url());

    RunLoop::main().advance(SimulatedSite::defaultStepDelay);
    EXPECT_EQ(client->events.back(), "commit");
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/");
    EXPECT_EQ(engine->title(), "Home");
    EXPECT_TRUE(engine->isLoading());

    RunLoop::main().advance(SimulatedSite::defaultStepDelay);
    EXPECT_EQ(client->events.back(), "finish");
    EXPECT_EQ(client->progress, (std::vector<double>{0.1, 0.5, 1.0}));
    EXPECT_FALSE(engine->isLoading());
}

struct OutcomeCase {
    const char* name;
    SimulatedPage page;
    std::vector<std::string> denied;
    std::vector<std::string> expected;
};

class SimulatedLoadOutcome : public SimulatedWebEngineTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SimulatedLoadOutcome, ReportsTheEventsOfItsKindOfLoad) {
    site->addPage("http://site.test/target", {.title = "Target"});
    site->addPage("http://site.test/case", GetParam().page);
    client->denied = GetParam().denied;
    load("http://site.test/case");
    settle();
    EXPECT_EQ(client->events, GetParam().expected);
    EXPECT_EQ(engine->estimatedProgress(), GetParam().expected.size() > 1 ? 1.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedLoadOutcome,
    ::testing::Values(
        OutcomeCase{"FailsBeforeShowing", {.failure = UrlErrorCode::notConnectedToInternet}, {},
                    {"decide main http://site.test/case", "start", "fail-provisional -1009"}},
        OutcomeCase{"FailsAfterShowing", {.failureAfterCommit = UrlErrorCode::timedOut}, {},
                    {"decide main http://site.test/case", "start", "commit", "fail -1001"}},
        OutcomeCase{"RedirectAskedAgain", {.redirectTo = "http://site.test/target"}, {},
                    {"decide main http://site.test/case", "start", "decide main http://site.test/target", "commit", "finish"}},
        OutcomeCase{"RedirectRefused", {.redirectTo = "http://site.test/target"}, {"http://site.test/target"},
                    {"decide main http://site.test/case", "start", "decide main http://site.test/target",
                     "fail-provisional 102"}},
        OutcomeCase{"Refused", {}, {"http://site.test/case"}, {"decide main http://site.test/case"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SimulatedWebEngineTest, RequestWithoutAddressRequestsAndReportsNothing) {
    load("http://site.test/");
    settle();
    client->events.clear();
    engine->load(UrlRequest());
    engine->load(UrlRequest::withString("not an address"));
    settle();
    EXPECT_TRUE(client->events.empty());
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/") << "the page shown stays";
    EXPECT_EQ(site->receivedAddresses(), (std::vector<std::string>{"http://site.test/"}));
}

TEST_F(SimulatedWebEngineTest, UnknownAddressesFailWithoutBreakingTheEngine) {
    load("http://nowhere.test/");
    settle();
    load("nowhere");
    settle();
    EXPECT_EQ(client->events[2], "fail-provisional -1003");
    EXPECT_EQ(client->events[5], "fail-provisional -1002");
    load("http://site.test/a");
    settle();
    EXPECT_EQ(client->events.back(), "finish");
    EXPECT_TRUE(site->receivedAddresses() == std::vector<std::string>{"http://site.test/a"});
}

TEST_F(SimulatedWebEngineTest, NewLoadCancelsTheOneInProgress) {
    load("http://site.test/slow");
    turn();
    load("http://site.test/a");
    settle();
    EXPECT_EQ(client->events, (std::vector<std::string>{"decide main http://site.test/slow", "start",
                                                        "decide main http://site.test/a", "fail-provisional -999", "start",
                                                        "commit", "finish"}));
    EXPECT_EQ(engine->title(), "A");
}

TEST_F(SimulatedWebEngineTest, StopLoadingCancelsAfterTheCall) {
    load("http://site.test/slow");
    turn();
    engine->stopLoading();
    EXPECT_FALSE(engine->isLoading());
    EXPECT_EQ(client->events.back(), "start");
    settle();
    EXPECT_EQ(client->events.back(), "fail-provisional -999");
    EXPECT_FALSE(engine->url());
}

TEST_F(SimulatedWebEngineTest, EmbeddedFramesAreDecidedAsNonMainFrames) {
    site->addPage("http://site.test/framed", {.title = "Framed", .frames = {"http://ads.test/x", "http://site.test/a"}});
    site->addPage("http://ads.test/x", {});
    client->denied = {"http://ads.test/x"};
    load("http://site.test/framed");
    settle();
    ASSERT_EQ(client->actions.size(), 3u);
    EXPECT_FALSE(client->actions[1].isMainFrame());
    EXPECT_FALSE(client->actions[1].opensNewWindow());
    EXPECT_EQ(client->actions[2].request.absoluteString(), "http://site.test/a");
    EXPECT_EQ(site->receivedAddresses(), (std::vector<std::string>{"http://site.test/framed", "http://site.test/a"}));
    EXPECT_FALSE(site->receivedRequests()[1].mainFrame);
    EXPECT_EQ(engine->title(), "Framed") << "frames do not replace the page";
}

TEST_F(SimulatedWebEngineTest, LinksHistoryAndNewWindows) {
    load("http://site.test/");
    settle();
    EXPECT_FALSE(simulated->tapLink("http://site.test/not-on-the-page"));
    ASSERT_TRUE(simulated->tapLink("http://site.test/a"));
    settle();
    EXPECT_EQ(client->actions.back().navigationType, NavigationType::LinkActivated);
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/a");
    ASSERT_TRUE(engine->canGoBack());

    engine->goBack();
    settle();
    EXPECT_EQ(client->actions.back().navigationType, NavigationType::BackForward);
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/");
    EXPECT_FALSE(engine->canGoBack());

    client->events.clear();
    ASSERT_TRUE(simulated->tapLink("http://site.test/pop"));
    settle();
    EXPECT_EQ(client->events, (std::vector<std::string>{"decide new-window http://site.test/pop", "window http://site.test/pop"}));
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/") << "the engine opens no window itself";
}

TEST_F(SimulatedWebEngineTest, ReloadKeepsTheHistoryEntry) {
    load("http://site.test/");
    settle();
    engine->reload();
    settle();
    EXPECT_EQ(client->actions.back().navigationType, NavigationType::Reload);
    EXPECT_EQ(simulated->backForwardList().size(), 1u);
    EXPECT_EQ(site->receivedAddresses().size(), 2u);
}

TEST_F(SimulatedWebEngineTest, ScriptsAnswerLaterForThePageShownWhenAsked) {
    load("http://site.test/");
    settle();
    std::vector<ScriptResult> results;
    load("http://site.test/a");
    turn(); // the new page is requested, not yet shown
    engine->evaluateScript("document.title", [&](ScriptResult result) { results.push_back(result); });
    EXPECT_TRUE(results.empty());
    RunLoop::main().advance(SimulatedSite::defaultScriptDelay);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Value("Home"));
}

TEST_F(SimulatedWebEngineTest, ScriptAnswersErrorsAndNothing) {
    site->addPage("http://site.test/s", {.scripts = {{"ok()", ScriptResult(Value(Value::Dictionary{{"a", 1}}))},
                                                      {"boom()", ScriptResult(WebErrors::scriptException("boom"))}}});
    load("http://site.test/s");
    settle();
    EXPECT_EQ(engine->evaluateScriptNow("ok();"), Value(Value::Dictionary{{"a", 1}}));
    EXPECT_EQ(engine->evaluateScriptNow("JSON.stringify(ok())"), Value("{\"a\":1}"));
    EXPECT_EQ(engine->evaluateScriptNow("boom()").error().localizedDescription, "boom");
    EXPECT_FALSE(engine->evaluateScriptNow("JSON.stringify(boom())").ok());
    ScriptResult unknown = engine->evaluateScriptNow("unknownThing()");
    EXPECT_EQ(unknown, std::nullopt);
}

TEST_F(SimulatedWebEngineTest, LostEvaluationsStillAnswerWithAnError) {
    site->setLosesScripts(true);
    std::optional<ScriptResult> lost;
    engine->evaluateScript("document.title", [&](ScriptResult result) { lost = result; });
    turn();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->error(), WebErrors::scriptLost());

    site->setLosesScripts(false);
    std::optional<ScriptResult> orphaned;
    engine->evaluateScript("document.title", [&](ScriptResult result) { orphaned = result; });
    client.reset();
    engine.reset();
    settle();
    ASSERT_TRUE(orphaned) << "an engine that goes away still answers";
    EXPECT_EQ(orphaned->error(), WebErrors::scriptLost());
}

TEST_F(SimulatedWebEngineTest, CookiesAreSharedWithinAContextOnly) {
    site->addPage("http://site.test/login", {.title = "In", .cookies = {{"session", "42"}}});
    load("http://site.test/login");
    settle();

    auto sibling = context->makeEngine();
    sibling->load(UrlRequest::withString("http://site.test/a"));
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("Cookie"), "session=42");
    EXPECT_EQ(sibling->evaluateScriptNow("document.cookie"), Value("session=42"));

    auto stranger = WebEngineBackend::makeContext()->makeEngine();
    stranger->load(UrlRequest::withString("http://site.test/a"));
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("Cookie"), std::nullopt);
}

TEST_F(SimulatedWebEngineTest, SendsItsUserAgent) {
    engine->setCustomUserAgent("Agent/1");
    load("http://site.test/");
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("User-Agent"), "Agent/1");
    EXPECT_EQ(engine->evaluateScriptNow("navigator.userAgent"), Value("Agent/1"));
    engine->setCustomUserAgent(std::nullopt);
    EXPECT_EQ(engine->userAgent(), SimulatedWebContext::userAgentText);
}

TEST_F(SimulatedWebEngineTest, ScriptAddedFrameComesAfterThePageLoaded) {
    load("http://site.test/");
    turn();
    RunLoop::main().advance(SimulatedSite::defaultStepDelay); // shown, still loading
    engine->evaluateScriptNow("var f = document.createElement('iframe'); f.src = 'http://site.test/marker';");
    EXPECT_EQ(client->actions.size(), 1u);
    settle();
    ASSERT_EQ(client->actions.size(), 2u);
    EXPECT_EQ(client->actions[1].request.absoluteString(), "http://site.test/marker");
    EXPECT_FALSE(client->actions[1].isMainFrame());
}

} // namespace

namespace {

// As the platform's engines do: a bare host is asked for and shown with the path "/",
// whatever started the navigation; other addresses stay as given.
TEST_F(SimulatedWebEngineTest, ABareHostIsReportedWithTheRootPath) {
    site->addPage("http://site.test/?q=1#x", {.title = "Query", .frames = {"http://frame.test"}});
    load("http://site.test");
    turn();
    EXPECT_EQ(client->events.front(), "decide main http://site.test/");
    settle();
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/");
    EXPECT_EQ(engine->title(), "Home");

    client->events.clear();
    load("http://site.test?q=1#x");
    settle();
    EXPECT_EQ(client->events.front(), "decide main http://site.test/?q=1#x");
    EXPECT_EQ(engine->title(), "Query");
    EXPECT_NE(std::find(client->events.begin(), client->events.end(), "decide frame http://frame.test/"), client->events.end());

    for (std::string address : {"about:blank", "parvela://login_success?x", "http://site.test/a"}) {
        client->events.clear();
        load(address);
        turn();
        EXPECT_EQ(client->events.front(), "decide main " + address);
    }
}

} // namespace
