/*
 * Runs one set of contract tests against whichever engine backend the test parameter selects.
 * SetUp makes a fresh engine from the backend's shared context and attaches a
 * RecordingEngineClient; TearDown detaches the client before releasing the engine. The client
 * turns each callback into entries of its lists (events, a timeline that also holds decisions,
 * decided actions, started and finished navigations, failures, progress), and each test compares
 * those lists with the order the contract requires. loadAndWait and evaluate turn the engine's
 * later-turn answers into bounded waits, so a test can read as a sequence of steps against the
 * contract pages.
 */
#include "tests/platform/webcontract/EngineContract.h"

#include <utility>

#include "platform/foundation/UrlRequest.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"

using namespace platform;

namespace parvela::test {

// Maps each decided action to its absolute address, in decision order, so tests can compare
// decisions as plain strings.
std::vector<std::string> RecordingEngineClient::decidedAddresses() const {
    std::vector<std::string> addresses;
    for (const NavigationAction& action : decided) addresses.push_back(action.request.absoluteString());
    return addresses;
}

// The action and its "decide <address>" timeline entry are recorded before anything else, so a
// decision's place among start, commit and finish can be checked. The answer is false only when
// the exact address string is in refused.
bool RecordingEngineClient::decidePolicy(const NavigationAction& action) {
    decided.push_back(action);
    timeline.push_back("decide " + action.request.absoluteString());
    // std::exchange empties duringDecision before calling it, so the hook runs in one decision
    // only and is already gone if it releases the engine from inside the call.
    if (auto during = std::exchange(duringDecision, nullptr)) during();
    return !refused.count(action.request.absoluteString());
}

// Navigation events go into both events and timeline, while decisions go only into timeline; that
// is why events can be compared without decisions getting in the way.
void RecordingEngineClient::record(const std::string& event) {
    events.push_back(event);
    timeline.push_back(event);
}

// The Navigation is kept so a test can compare the id and request of a navigation's start with
// those of its finish.
void RecordingEngineClient::didStartProvisionalNavigation(const Navigation& navigation) {
    record("start");
    started.push_back(navigation);
}

void RecordingEngineClient::didFinishNavigation(const Navigation& navigation) {
    record("finish");
    finished.push_back(navigation);
}

// Both failure kinds land in failures; only the recorded event name tells a failure before commit
// from one after it.
void RecordingEngineClient::didFailProvisionalNavigation(const Navigation&, const Error& error) {
    record("fail-provisional");
    failures.push_back(error);
}

void RecordingEngineClient::didFailNavigation(const Navigation&, const Error& error) {
    record("fail");
    failures.push_back(error);
}

// Reads the engine's address at the moment of the callback; with no address the entry is "url "
// with nothing after it. engine must be set, which SetUp does before attaching the client.
void RecordingEngineClient::didChangeUrl() {
    record("url " + (engine->url() ? engine->url()->absoluteString() : ""));
}

// After a fatal failure in the base SetUp no engine is made, and TearDown's null check covers that
// case. client.engine is set before setClient so progress and address callbacks never see a null
// engine.
void EngineContract::SetUp() {
    ContractTest::SetUp();
    if (HasFatalFailure()) return;
    engine = WebEngineBackend::sharedContext()->makeEngine();
    client.engine = engine.get();
    engine->setClient(&client);
}

// Detaching first means no callback reaches the client while the engine is released.
void EngineContract::TearDown() {
    if (engine) engine->setClient(nullptr);
    engine.reset();
    ContractTest::TearDown();
}

// Ends are counted before the load, so earlier ends cannot satisfy the wait; with ends() at 2, the
// wait holds until a third finish or failure.
void EngineContract::loadAndWait(const std::string& address) {
    int ends = client.ends();
    engine->load(UrlRequest::withString(address));
    ASSERT_TRUE(waitUntil([&] { return client.ends() > ends; })) << address;
}

// The first check fails if the callback ran inside evaluateScript, since the contract wants the
// answer on a later turn. If the wait times out, ScriptResult(std::nullopt) is returned so the
// caller still gets a value; the failed expectation already marks the test.
ScriptResult EngineContract::evaluate(WebEngine& on, const std::string& script) {
    std::optional<ScriptResult> answer;
    on.evaluateScript(script, [&](ScriptResult result) { answer = std::move(result); });
    EXPECT_FALSE(answer) << "answered on a later turn, not inside the call: " << script;
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); })) << script;
    return answer.value_or(ScriptResult(std::nullopt));
}

namespace {

// Covers one plain load from end to end: an idle engine before it, the decision on a later turn,
// the event order, the request's own header reaching both the decision and the server, and
// progress rising from exactly 0.1 to 1.0.
TEST_P(EngineContract, LoadIsDecidedStartedCommittedAndFinishedWithRisingProgress) {
    EXPECT_EQ(engine->estimatedProgress(), 0.0);
    EXPECT_FALSE(engine->url());
    EXPECT_FALSE(engine->currentRequest());
    EXPECT_FALSE(engine->isLoading());

    UrlRequest request = UrlRequest::withString(url("/article"));
    // The value comes first and the field name second, so X-Asked carries "yes", as the later
    // checks read it.
    request.setValueForHTTPHeaderField("yes", "X-Asked");
    engine->load(request);
    EXPECT_TRUE(client.decided.empty()) << "decided on a later turn, not inside load()";
    ASSERT_TRUE(waitUntil([&] { return client.ends() == 1; }));

    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "commit", "url " + url("/article"), "finish"}));
    ASSERT_EQ(client.decided.size(), 1u);
    EXPECT_TRUE(client.decided[0].isMainFrame());
    EXPECT_EQ(client.decided[0].navigationType, NavigationType::Other);
    EXPECT_EQ(client.decided[0].request.valueForHTTPHeaderField("X-Asked"), "yes") << "the loaded request itself";
    EXPECT_EQ(client.started[0].id, client.finished[0].id);
    EXPECT_EQ(client.finished[0].request.absoluteString(), url("/article"));
    EXPECT_EQ(received("/article").size(), 1u);
    EXPECT_EQ(receivedHeader("/article", "X-Asked"), "yes");

    ASSERT_FALSE(client.progress.empty());
    EXPECT_EQ(client.progress.front(), 0.1) << "the first step when the navigation starts";
    EXPECT_TRUE(std::is_sorted(client.progress.begin(), client.progress.end()));
    EXPECT_EQ(client.progress.back(), 1.0);
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/article"));
    EXPECT_FALSE(engine->isLoading());
    // WebKitGTK reports the title after the load's end.
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Article"; }));
}

// The redirect target is decided inside the navigation already started: its decision falls between
// "start" and "commit", and the whole chain ends in a single finish at the target.
TEST_P(EngineContract, RedirectIsDecidedAndTheNavigationEndsAtItsTarget) {
    loadAndWait(url("/moved"));
    EXPECT_EQ(client.timeline, (std::vector<std::string>{"decide " + url("/moved"), "start", "decide " + url("/article"),
                                                         "commit", "url " + url("/article"), "finish"}));
    ASSERT_EQ(client.decided.size(), 2u);
    EXPECT_FALSE(client.decided[0].isRedirect);
    EXPECT_TRUE(client.decided[1].isRedirect);
    EXPECT_TRUE(client.decided[0].isMainFrame());
    EXPECT_TRUE(client.decided[1].isMainFrame());
    // The load the engine was asked for comes from no page; the redirect from the address
    // that redirected.
    EXPECT_EQ(client.decided[0].request.sourceURL(), std::nullopt);
    ASSERT_TRUE(client.decided[1].request.sourceURL());
    EXPECT_EQ(client.decided[1].request.sourceURL()->absoluteString(), url("/moved"));
    ASSERT_EQ(client.finished.size(), 1u);
    EXPECT_EQ(client.finished[0].request.absoluteString(), url("/article"));
    EXPECT_EQ(engine->url()->absoluteString(), url("/article"));
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Article"; }));
    EXPECT_TRUE(waitUntil([&] { return engine->estimatedProgress() == 1.0; }, 5));
}

// Refusing the redirect target ends the navigation before commit with the interrupted-by-policy
// error. The target is never requested, and because nothing committed, the engine has no address.
TEST_P(EngineContract, RefusedRedirectFailsItsNavigation) {
    client.refused.insert(url("/article"));
    loadAndWait(url("/moved"));
    EXPECT_EQ(client.timeline, (std::vector<std::string>{"decide " + url("/moved"), "start", "decide " + url("/article"),
                                                         "fail-provisional"}));
    EXPECT_EQ(client.failures[0], WebErrors::interruptedByPolicyChange());
    // WebKitGTK may tell the progress after the failure.
    EXPECT_TRUE(waitUntil([&] { return engine->estimatedProgress() == 1.0; }, 5)) << "a failed navigation has ended";
    EXPECT_FALSE(engine->url());
    EXPECT_TRUE(received("/article").empty());
}

// A refused first load starts nothing, so progress stays 0. A refusal after a page is shown is
// checked by order: three decisions (/pop, /article, /pop), then the timeline cleared after
// /article must hold only the refused decision and /untitled's own events, so any late start or
// failure of the refused load would show.
TEST_P(EngineContract, RefusedLoadRequestsNothingAndReportsNothing) {
    client.refused.insert(url("/pop"));
    engine->load(UrlRequest::withString(url("/pop")));
    ASSERT_TRUE(waitUntil([&] { return client.decided.size() == 1; }));
    EXPECT_EQ(engine->estimatedProgress(), 0.0) << "nothing started";
    loadAndWait(url("/article"));
    client.timeline.clear();
    engine->load(UrlRequest::withString(url("/pop")));
    ASSERT_TRUE(waitUntil([&] { return client.decided.size() == 3; }));
    // A load asked afterwards ends; nothing of the refused one may come before it.
    loadAndWait(url("/untitled"));
    EXPECT_EQ(client.timeline, (std::vector<std::string>{"decide " + url("/pop"), "decide " + url("/untitled"), "start",
                                                         "commit", "url " + url("/untitled"), "finish"}));
    EXPECT_TRUE(received("/pop").empty());
    EXPECT_EQ(engine->url()->absoluteString(), url("/untitled"));
}

// Each pair from failingAddresses is an address and the URL-domain code the backend's system
// reports for it. Each load must fail before commit with exactly that code while /article stays
// shown. failures and events are cleared per pair so each check sees only its own load.
TEST_P(EngineContract, FailedLoadsCarryTheSystemsErrorCodesAndKeepThePageShown) {
    loadAndWait(url("/article"));
    for (const auto& [address, code] : backend().failingAddresses()) {
        client.failures.clear();
        client.events.clear();
        loadAndWait(address);
        EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional"})) << address;
        ASSERT_EQ(client.failures.size(), 1u) << address;
        EXPECT_EQ(client.failures[0].domain, ErrorDomain::url) << address;
        EXPECT_EQ(client.failures[0].code, code) << address;
        EXPECT_EQ(engine->url()->absoluteString(), url("/article")) << "no error page of the engine's own";
        EXPECT_EQ(engine->title(), "Article");
    }
    // The engine goes on loading afterwards.
    loadAndWait(url("/untitled"));
    EXPECT_EQ(client.events.back(), "finish");
}

// /held is answered only once released, so its navigation is still open when stopLoading is
// called. The end must be reported on a later turn, as a provisional failure with the cancelled
// error, and no address was committed.
TEST_P(EngineContract, StopLoadingCancelsTheNavigationInProgress) {
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(waitUntil([&] { return client.count("start") == 1; }));
    EXPECT_TRUE(engine->isLoading());
    EXPECT_EQ(engine->currentRequest()->absoluteString(), url("/held")) << "the request in progress";
    engine->stopLoading();
    EXPECT_EQ(client.events.back(), "start") << "reported on a later turn, not inside stopLoading()";
    ASSERT_TRUE(waitUntil([&] { return client.ends() == 1; }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional"}));
    EXPECT_EQ(client.failures[0], WebErrors::cancelled());
    EXPECT_FALSE(engine->isLoading());
    EXPECT_FALSE(engine->url());
}

// The second load cancels the held one, which fails before the new one starts. Decisions are
// checked separately through decidedAddresses because their place among the events may differ
// between backends.
TEST_P(EngineContract, NewLoadReplacesTheOneInProgressWhichFailsAsCancelled) {
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(waitUntil([&] { return client.count("start") == 1; }));
    loadAndWait(url("/article"));
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 1; }));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/held"), url("/article")}));
    // Whether the new load is decided before or after the old one fails is the backend's.
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "fail-provisional", "start", "commit",
                                                       "url " + url("/article"), "finish"}));
    EXPECT_EQ(client.failures[0], WebErrors::cancelled());
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Article"; }));
}

// tapLink follows the link whose element id is "article" on the home page. A finish count of 2
// includes the first load of "/". After the link a back entry exists, and goBack is decided as
// BackForward and returns to "/" with none left.
TEST_P(EngineContract, LinkFollowedInThePageIsDecidedAsALinkOfTheMainFrameAndBackReturns) {
    loadAndWait(url("/"));
    EXPECT_FALSE(engine->canGoBack());
    client.decided.clear();
    backend().tapLink(*engine, "article");
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 2; }));
    ASSERT_EQ(client.decided.size(), 1u);
    EXPECT_EQ(client.decided[0].navigationType, NavigationType::LinkActivated);
    EXPECT_TRUE(client.decided[0].isMainFrame());
    ASSERT_TRUE(client.decided[0].request.sourceURL()) << "a link comes from the page shown";
    EXPECT_EQ(client.decided[0].request.sourceURL()->absoluteString(), url("/"));
    EXPECT_EQ(client.started.back().request.absoluteString(), url("/article")) << "the link's request from the start";
    EXPECT_EQ(engine->url()->absoluteString(), url("/article"));
    EXPECT_TRUE(engine->canGoBack());

    engine->goBack();
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 3; }));
    EXPECT_EQ(client.decided.back().navigationType, NavigationType::BackForward);
    EXPECT_EQ(engine->url()->absoluteString(), url("/"));
    EXPECT_FALSE(engine->canGoBack());
}

// The "pop" link opens a new window: its action is decided, then handed to createWindow, while the
// engine requests nothing and the shown page stays. After the refused tap, two decisions but still
// one window prove it was not handed over, and the third tap's second window proves the refusal
// did not linger.
TEST_P(EngineContract, NewWindowLinkIsDecidedWithoutTargetFrameThenHandedOver) {
    loadAndWait(url("/"));
    client.decided.clear();
    client.events.clear();
    backend().tapLink(*engine, "pop");
    ASSERT_TRUE(waitUntil([&] { return client.windows.size() == 1; }));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/pop")}));
    EXPECT_TRUE(client.decided[0].opensNewWindow());
    EXPECT_EQ(client.decided[0].navigationType, NavigationType::LinkActivated);
    EXPECT_EQ(client.windows[0].request.absoluteString(), url("/pop"));
    EXPECT_TRUE(client.windows[0].opensNewWindow());

    // A refused action is not handed over, and the refusal is final: a later one comes
    // through alone.
    client.refused.insert(url("/pop"));
    backend().tapLink(*engine, "pop");
    ASSERT_TRUE(waitUntil([&] { return client.decided.size() == 2; }));
    client.refused.clear();
    backend().tapLink(*engine, "pop");
    ASSERT_TRUE(waitUntil([&] { return client.windows.size() == 2; }));
    EXPECT_EQ(client.decided.size(), 3u);

    EXPECT_TRUE(received("/pop").empty()) << "the engine opens no window itself";
    EXPECT_TRUE(client.events.empty()) << "the page shown stays";
    EXPECT_EQ(engine->url()->absoluteString(), url("/"));
}

// Reload reaches the server a second time (two requests for /article) but adds no history entry,
// so canGoBack stays false.
TEST_P(EngineContract, ReloadIsDecidedAsAReloadAndKeepsTheHistoryEntry) {
    loadAndWait(url("/article"));
    engine->reload();
    ASSERT_TRUE(waitUntil([&] { return client.count("finish") == 2; }));
    EXPECT_EQ(client.decided.back().navigationType, NavigationType::Reload);
    EXPECT_EQ(received("/article").size(), 2u);
    EXPECT_EQ(engine->url()->absoluteString(), url("/article"));
    EXPECT_FALSE(engine->canGoBack());
}

// /framed embeds /embed, giving two decisions; the second targets a frame that is not the main
// one, opens no window and comes from /framed. The page's address and title stay those of /framed.
TEST_P(EngineContract, EmbeddedFrameIsDecidedForAFrameThatIsNotTheMainOne) {
    loadAndWait(url("/framed"));
    ASSERT_TRUE(waitUntil([&] { return !received("/embed").empty(); }));
    ASSERT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/framed"), url("/embed")}));
    EXPECT_TRUE(client.decided[0].isMainFrame());
    ASSERT_TRUE(client.decided[1].targetFrame);
    EXPECT_FALSE(client.decided[1].targetFrame->isMainFrame);
    EXPECT_FALSE(client.decided[1].opensNewWindow());
    ASSERT_TRUE(client.decided[1].request.sourceURL()) << "a frame comes from the page shown";
    EXPECT_EQ(client.decided[1].request.sourceURL()->absoluteString(), url("/framed"));
    EXPECT_EQ(engine->url()->absoluteString(), url("/framed")) << "the frame does not change the page's address";
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Framed"; })) << "frames do not replace the page";
}

// A refused frame is decided but never requested, while the page around it still loads and shows
// its title.
TEST_P(EngineContract, RefusedEmbeddedFrameIsNotRequested) {
    client.refused.insert(url("/embed"));
    loadAndWait(url("/framed"));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/framed"), url("/embed")}));
    EXPECT_TRUE(received("/embed").empty());
    // WebKitGTK may tell the title after the load's end when it is busy.
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Framed"; }, 5)) << engine->title();
}

// count, shareInfo, list and boom are the home page's contract functions. Every value case must be
// ok and equal to its expected value; "undefined" gives no value yet is still ok. A throw, even
// inside JSON.stringify, must become a JavaScript-domain exceptionOccurred error whose description
// contains the thrown message.
TEST_P(EngineContract, ScriptResultsComeAsValuesNothingOrErrors) {
    loadAndWait(url("/"));
    struct Case {
        std::string script;
        std::optional<Value> value;
    };
    for (const Case& each : {Case{"document.title", Value("Home")}, Case{"count()", Value(42)},
                             Case{"shareInfo()", Value(Value::Dictionary{{"title", "Home"}, {"count", 42}})},
                             Case{"list()", Value(Value::Array{1, "two"})},
                             Case{"JSON.stringify(list())", Value("[1,\"two\"]")}, Case{"undefined", std::nullopt}}) {
        ScriptResult result = evaluate(each.script);
        EXPECT_TRUE(result.ok()) << each.script;
        EXPECT_EQ(result, each.value) << each.script;
    }
    for (const char* script : {"boom()", "JSON.stringify(boom())"}) {
        ScriptResult thrown = evaluate(script);
        ASSERT_FALSE(thrown.ok()) << script;
        EXPECT_EQ(thrown.error().domain, ErrorDomain::javaScript) << script;
        EXPECT_EQ(thrown.error().code, ScriptErrorCode::exceptionOccurred) << script;
        EXPECT_NE(thrown.error().localizedDescription.find("boom"), std::string::npos) << thrown.error().localizedDescription;
    }
}

// Before any load the engine shows about:blank. While /held is pending (a start count of 2 covers
// "/" and "/held"), evaluation still runs in the home page, because the held page has not
// committed.
TEST_P(EngineContract, EvaluationRunsInThePageShownAtThatMoment) {
    EXPECT_EQ(evaluate("window.location.href"), Value("about:blank")) << "the empty page before any load";
    loadAndWait(url("/"));
    engine->load(UrlRequest::withString(url("/held")));
    ASSERT_TRUE(waitUntil([&] { return client.count("start") == 2; }));
    EXPECT_EQ(evaluate("document.title"), Value("Home")) << "the page shown until the next one commits";
}

// The endless loop keeps the evaluation pending, and releasing the engine must still answer it,
// with the scriptLost error. The client is detached before the release so nothing else reaches it.
TEST_P(EngineContract, EvaluationWaitingWhenTheEngineGoesIsAnsweredAsLost) {
    loadAndWait(url("/"));
    std::optional<ScriptResult> answer;
    engine->evaluateScript("for (;;) {}", [&](ScriptResult result) { answer = std::move(result); });
    engine->setClient(nullptr);
    engine.reset();
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); })) << "an engine that goes away still answers";
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error(), WebErrors::scriptLost());
}

// The hook releases the engine inside its first decision, so the wait on an empty engine passes
// once that decision has run. A new engine is then wired as SetUp does, and its single finish
// shows the released engine's /article load reported nothing.
TEST_P(EngineContract, EngineLetGoInsideItsOwnDecisionGoesQuietly) {
    client.duringDecision = [&] {
        engine->setClient(nullptr);
        engine.reset();
    };
    engine->load(UrlRequest::withString(url("/article")));
    ASSERT_TRUE(waitUntil([&] { return !engine; }));
    engine = WebEngineBackend::sharedContext()->makeEngine();
    client.engine = engine.get();
    engine->setClient(&client);
    loadAndWait(url("/"));
    EXPECT_EQ(client.count("finish"), 1) << "nothing came of the engine that went";
}

// /signin sets remember_token=abc; a second engine of the same context must send that cookie with
// its own request and see it in document.cookie.
TEST_P(EngineContract, CookiesOfAPageReachTheOtherEnginesOfItsContext) {
    loadAndWait(url("/signin"));
    std::shared_ptr<WebEngine> sibling = engine->context()->makeEngine();
    RecordingEngineClient siblingClient;
    siblingClient.engine = sibling.get();
    sibling->setClient(&siblingClient);
    sibling->load(UrlRequest::withString(url("/article")));
    ASSERT_TRUE(waitUntil([&] { return siblingClient.count("finish") == 1; }));
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
    EXPECT_EQ(evaluate(*sibling, "document.cookie"), Value("remember_token=abc"));
    // siblingClient is destroyed before sibling at the end of this scope, so the engine is
    // detached from it first.
    sibling->setClient(nullptr);
}

// The custom agent must reach both the request header and navigator.userAgent; clearing it with
// std::nullopt returns the engine to its context's default.
TEST_P(EngineContract, SendsItsUserAgentToTheSiteAndThePage) {
    engine->setCustomUserAgent("Agent/1");
    loadAndWait(url("/"));
    EXPECT_EQ(receivedHeader("/", "User-Agent"), "Agent/1");
    EXPECT_EQ(evaluate("navigator.userAgent"), Value("Agent/1"));
    engine->setCustomUserAgent(std::nullopt);
    EXPECT_EQ(engine->userAgent(), engine->context()->defaultUserAgent());
}

// An empty request and a string that is not an address must be neither decided nor reported. This
// is checked through the next load, whose decisions and events must stand alone, and through the
// server having seen "/" only once.
TEST_P(EngineContract, RequestWithoutAddressRequestsAndReportsNothing) {
    loadAndWait(url("/"));
    client.events.clear();
    client.decided.clear();
    engine->load(UrlRequest());
    engine->load(UrlRequest::withString("not an address"));
    EXPECT_EQ(engine->url()->absoluteString(), url("/")) << "the page shown stays";
    // A load asked afterwards ends; nothing of the others may come before it.
    loadAndWait(url("/article"));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/article")}));
    EXPECT_EQ(client.events, (std::vector<std::string>{"start", "commit", "url " + url("/article"), "finish"}));
    EXPECT_EQ(received("/").size(), 1u);
}

// A bare host is asked for and shown with the path "/".
TEST_P(EngineContract, ABareHostIsAskedForAndShownWithTheRootPath) {
    // url("") is the site root with an empty path; the decision, the finished request and the
    // shown address must all carry "/".
    loadAndWait(url(""));
    EXPECT_EQ(client.decidedAddresses(), (std::vector<std::string>{url("/")}));
    EXPECT_EQ(client.finished.at(0).request.absoluteString(), url("/"));
    EXPECT_EQ(engine->url()->absoluteString(), url("/"));
    EXPECT_TRUE(waitUntil([&] { return engine->title() == "Home"; }));
}

} // namespace
} // namespace parvela::test
