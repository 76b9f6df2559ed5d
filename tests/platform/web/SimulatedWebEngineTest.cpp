/*
 * Tests behaviour only the simulated engine exhibits, driving it through the fixture's site and
 * the main run loop's virtual clock. SetUp registers two pages, makes a context and an engine from
 * the installed backend, and attaches a recording client. Each test compares that client's
 * timeline, events, progress, decisions or failures against expected lists. Time moves only
 * through turn(), settle() and RunLoop::main().advance(), so each expectation pins what has
 * happened after a given number of turns or amount of virtual time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "tests/platform/webcontract/EngineContract.h"

using namespace platform;

// What only the simulated engine shows: its steps on the virtual clock, the site's
// failures and lost evaluations, and what its site records. The rules it shares with
// WebKitGTK are the engine contract (tests/platform/webcontract).

namespace {

using parvela::test::RecordingEngineClient;

class SimulatedWebEngineTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        SimulatedSiteTest::SetUp();
        // The home page links to /a in the same frame and to /pop in a new window, and those links
        // are what tapLink and the contract checks can follow.
        site->addPage("http://site.test/", {.title = "Home",
                                            .links = {{"http://site.test/a"}, {"http://site.test/pop", LinkTarget::NewWindow}}});
        site->addPage("http://site.test/a", {.title = "A"});
        context = WebEngineBackend::makeContext();
        engine = context->makeEngine();
        // Kept beside the engine for the calls only the simulated engine offers, such as tapLink
        // and the back-forward list.
        simulated = SimulatedWebEngine::of(*engine);
        // The client is given its engine before setClient, so it already holds it when the first
        // callback can arrive.
        client.engine = engine.get();
        engine->setClient(&client);
    }
    void TearDown() override {
        // The client is declared after the engine and so is destroyed first; detaching it here
        // keeps the engine from calling a destroyed client. The check covers a SetUp that stopped
        // before the engine was made.
        if (engine) engine->setClient(nullptr);
    }
    void load(const std::string& address) { engine->load(UrlRequest::withString(address)); }

    std::shared_ptr<WebEngineContext> context;
    std::shared_ptr<WebEngine> engine;
    SimulatedWebEngine* simulated = nullptr;
    RecordingEngineClient client;
};

// load() only queues work. One turn brings the decision and start at progress 0.1 with no URL yet.
// One step delay later the page commits with its URL and title while still loading, and a second
// step finishes it, leaving progress 0.1, 0.5, 1.0.
TEST_F(SimulatedWebEngineTest, LoadStepsAndProgressFollowTheVirtualClock) {
    load("http://site.test/");
    EXPECT_TRUE(client.timeline.empty()) << "the decision comes on a later turn, not inside load()";

    turn();
    EXPECT_EQ(client.timeline, (std::vector<std::string>{"decide http://site.test/", "start"}));
    EXPECT_TRUE(client.decided[0].isMainFrame());
    EXPECT_EQ(client.progress, (std::vector<double>{0.1}));
    EXPECT_FALSE(engine->url());

    RunLoop::main().advance(SimulatedSite::defaultStepDelay);
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "commit", "url http://site.test/"}));
    EXPECT_EQ(engine->url()->absoluteString(), "http://site.test/");
    EXPECT_EQ(engine->title(), "Home");
    EXPECT_TRUE(engine->isLoading());

    RunLoop::main().advance(SimulatedSite::defaultStepDelay);
    EXPECT_EQ(client.events.back(), "finish");
    EXPECT_EQ(client.progress, (std::vector<double>{0.1, 0.5, 1.0}));
    EXPECT_FALSE(engine->isLoading());

    std::optional<ScriptResult> answer;
    engine->evaluateScript("document.title", [&](ScriptResult result) { answer = result; });
    // Half the script delay leaves no answer and the other half brings it, which shows the answer
    // is neither early nor late.
    RunLoop::main().advance(SimulatedSite::defaultScriptDelay / 2);
    EXPECT_FALSE(answer);
    RunLoop::main().advance(SimulatedSite::defaultScriptDelay / 2);
    ASSERT_TRUE(answer) << "a script answers after the site's script delay";
    EXPECT_EQ(*answer, Value("Home"));
}

// name names the instantiated case, page is what the site serves at /case, expected is the
// client's whole timeline, and code is the URL error the single failure carries.
struct FailureCase {
    const char* name;
    SimulatedPage page;
    std::vector<std::string> expected;
    long code;
};

class SimulatedLoadFailure : public SimulatedWebEngineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SimulatedLoadFailure, ReportsTheEventsOfItsKindOfFailure) {
    site->addPage("http://site.test/case", GetParam().page);
    load("http://site.test/case");
    settle();
    EXPECT_EQ(client.timeline, GetParam().expected);
    ASSERT_EQ(client.failures.size(), 1u);
    EXPECT_EQ(client.failures[0], WebErrors::urlError(GetParam().code));
    // Progress still ends at 1.0 when the load fails.
    EXPECT_EQ(engine->estimatedProgress(), 1.0);
}

// .failure ends the load before commit with fail-provisional. .failureAfterCommit lets the page
// commit and report its URL first, then reports fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedLoadFailure,
    ::testing::Values(FailureCase{"FailsBeforeShowing",
                                  {.failure = UrlErrorCode::notConnectedToInternet},
                                  {"decide http://site.test/case", "start", "fail-provisional"},
                                  UrlErrorCode::notConnectedToInternet},
                      FailureCase{"FailsAfterShowing",
                                  {.failureAfterCommit = UrlErrorCode::timedOut},
                                  {"decide http://site.test/case", "start", "commit", "url http://site.test/case", "fail"},
                                  UrlErrorCode::timedOut}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The simulated engine cancels the load in progress once the new one is allowed, and
// stops one at once (WebKitGTK cancels on asking and stops on its own later turn).
TEST_F(SimulatedWebEngineTest, NewLoadCancelsTheOneInProgressOnceAllowedAndStopEndsItAtOnce) {
    load("http://site.test/");
    turn();
    load("http://site.test/a");
    settle();
    EXPECT_EQ(client.timeline, (std::vector<std::string>{"decide http://site.test/", "start", "decide http://site.test/a",
                                                         "fail-provisional", "start", "commit", "url http://site.test/a",
                                                         "finish"}));
    load("http://site.test/");
    turn();
    // Right after the decision turn, stopLoading ends the load with no further turn, so isLoading
    // is already false.
    engine->stopLoading();
    EXPECT_FALSE(engine->isLoading());
}

TEST_F(SimulatedWebEngineTest, OnlyLinksOfThePageShownCanBeTapped) {
    // tapLink refuses while no page is shown, and also refuses an address that is not among the
    // shown page's links.
    EXPECT_FALSE(simulated->tapLink("http://site.test/a")) << "no page yet";
    load("http://site.test/");
    settle();
    EXPECT_FALSE(simulated->tapLink("http://site.test/not-on-the-page"));
    EXPECT_TRUE(simulated->tapLink("http://site.test/a"));
}

TEST_F(SimulatedWebEngineTest, HistoryIsTheListOfPagesShown) {
    load("http://site.test/");
    settle();
    ASSERT_TRUE(simulated->tapLink("http://site.test/a"));
    settle();
    // Reloading /a adds no entry, so the list holds the two pages shown with /a at index 1, and
    // goBack moves to index 0.
    engine->reload();
    settle();
    EXPECT_EQ(simulated->backForwardList().size(), 2u);
    EXPECT_EQ(simulated->backForwardIndex(), 1);
    engine->goBack();
    settle();
    EXPECT_EQ(simulated->backForwardIndex(), 0);
}

TEST_F(SimulatedWebEngineTest, FrameRequestsReachTheSiteMarkedAsNotOfTheMainFrame) {
    site->addPage("http://site.test/framed", {.title = "Framed", .frames = {"http://ads.test/x", "http://site.test/a"}});
    site->addPage("http://ads.test/x", {});
    // The client refuses the ads frame, so that request never reaches the site. Only the page and
    // the allowed frame arrive, and only the page is marked main frame.
    client.refused = {"http://ads.test/x"};
    load("http://site.test/framed");
    settle();
    EXPECT_EQ(site->receivedAddresses(), (std::vector<std::string>{"http://site.test/framed", "http://site.test/a"}));
    EXPECT_TRUE(site->receivedRequests()[0].mainFrame);
    EXPECT_FALSE(site->receivedRequests()[1].mainFrame);
}

TEST_F(SimulatedWebEngineTest, ScriptsTheSiteDoesNotKnowGiveNothing) {
    load("http://site.test/");
    settle();
    // An expression the site has no script for gives an empty result (nullopt), not an error.
    ScriptResult unknown = engine->evaluateScriptNow("unknownThing()");
    EXPECT_EQ(unknown, std::nullopt);
}

TEST_F(SimulatedWebEngineTest, LostEvaluationsStillAnswerWithAnError) {
    // With the site losing scripts, even before any load, the asynchronous call still answers
    // after one turn with the lost-script error, and the immediate call returns the same error.
    site->setLosesScripts(true);
    std::optional<ScriptResult> lost;
    engine->evaluateScript("document.title", [&](ScriptResult result) { lost = result; });
    turn();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->error(), WebErrors::scriptLost());
    EXPECT_EQ(engine->evaluateScriptNow("document.title").error(), WebErrors::scriptLost());
}

TEST_F(SimulatedWebEngineTest, CookiesStayWithinTheirContext) {
    site->addPage("http://site.test/login", {.title = "In", .cookies = {{"session", "42"}}});
    load("http://site.test/login");
    settle();
    // The engine comes from a fresh context, so the session cookie set under the fixture's context
    // is neither sent with its request nor visible to its script.
    auto stranger = WebEngineBackend::makeContext()->makeEngine();
    stranger->load(UrlRequest::withString("http://site.test/a"));
    settle();
    EXPECT_EQ(site->receivedRequests().back().request.valueForHTTPHeaderField("Cookie"), std::nullopt);
    EXPECT_EQ(stranger->evaluateScriptNow("document.cookie"), Value(""));
}

TEST_F(SimulatedWebEngineTest, ScriptAddedFrameComesAfterThePageLoaded) {
    load("http://site.test/");
    turn();
    RunLoop::main().advance(SimulatedSite::defaultStepDelay); // shown, still loading
    // After one step the page is shown but still loading. The frame the script creates is not
    // decided at once; it appears only after settling, as a second decision that is not of the
    // main frame.
    engine->evaluateScriptNow("var f = document.createElement('iframe'); f.src = 'http://site.test/marker';");
    EXPECT_EQ(client.decided.size(), 1u);
    settle();
    ASSERT_EQ(client.decided.size(), 2u);
    EXPECT_EQ(client.decided[1].request.absoluteString(), "http://site.test/marker");
    EXPECT_FALSE(client.decided[1].isMainFrame());
}

// As the platform's engines do: a bare host is asked for and shown with the path "/",
// whatever started the navigation, a query or fragment after it included; other
// addresses stay as given.
TEST_F(SimulatedWebEngineTest, ABareHostIsReportedWithTheRootPath) {
    site->addPage("http://site.test/?q=1#x", {.title = "Query", .frames = {"http://frame.test"}});
    load("http://site.test?q=1#x");
    settle();
    EXPECT_EQ(client.decidedAddresses().front(), "http://site.test/?q=1#x");
    EXPECT_EQ(engine->title(), "Query");
    auto addresses = client.decidedAddresses();
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "http://frame.test/"), addresses.end());

    // Addresses that are not bare hosts are decided exactly as given. Clearing decided makes
    // front() the new load's decision.
    for (std::string address : {"about:blank", "parvela://login_success?x", "http://site.test/a"}) {
        client.decided.clear();
        load(address);
        turn();
        EXPECT_EQ(client.decidedAddresses().front(), address);
    }
}

} // namespace
