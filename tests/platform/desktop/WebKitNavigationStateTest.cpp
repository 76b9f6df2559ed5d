/*
 * Tests WebKitNavigationState as a state machine with no view behind it; each test builds a fresh
 * state and drives it by hand. start returns the new navigation together with the provisional one
 * it replaced. Each ending returns a navigation only from the stage that navigation is in. Waiting
 * loads and reloads collapse into one. A watch on an asked load ends when that load is decided,
 * started, stopped or replaced, or when its process ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/WebKitNavigationState.h"

using namespace platform;

namespace {

std::optional<Url> address(const std::string& text) { return Url::fromString(text); }
UrlRequest request(const std::string& text) { return UrlRequest::withString(text); }

// A watch whose end the test sees.
Observation watch(bool& ended) {
    // The flag is captured by reference, and ending the observation sets it.
    return Observation([&ended] { ended = true; });
}

TEST(WebKitNavigationState, TheAllowedRequestStartsOnceThenTheViewAddressStands) {
    WebKitNavigationState state;
    UrlRequest posted = request("http://s/form");
    posted.setHttpMethod("POST");
    state.allow(posted);
    // The allowed POST request is used in place of the view's address; nothing was provisional, so
    // nothing is replaced.
    auto [first, replacedFirst] = state.start(address("http://s/elsewhere"));
    EXPECT_EQ(first.request.httpMethod(), "POST");
    EXPECT_EQ(first.request.url(), address("http://s/form"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(replacedFirst));
    // The allowed request was used up, so this start takes the view's address and gets a higher
    // id.
    auto [second, replacedSecond] = state.start(address("http://s/link"));
    EXPECT_EQ(second.request.url(), address("http://s/link")) << "a link followed in the page has no allowed request left";
    EXPECT_GT(second.id, first.id);
    auto* replaced = std::get_if<WebKitNavigationState::Provisional>(&replacedSecond);
    ASSERT_TRUE(replaced) << "the start replaced the provisional navigation, which is returned for its end";
    EXPECT_EQ(replaced->navigation.id, first.id);
}

// Each way a navigation under way ends, for each stage it may be in: it ends once, and only
// from the stage it belongs to.
TEST(WebKitNavigationState, ANavigationUnderWayEndsOnceFromItsOwnStage) {
    using Ending = std::function<std::optional<Navigation>(WebKitNavigationState&)>;
    // committed says whether commit runs before the ending, and ends whether that ending should
    // return the navigation.
    struct Case {
        const char* name;
        bool committed;
        Ending end;
        bool ends;
    };
    const Ending finish = [](WebKitNavigationState& state) { return state.finish(); };
    const Ending failCommitted = [](WebKitNavigationState& state) { return state.failCommitted(); };
    const Ending failProvisional = [](WebKitNavigationState& state) { return state.failProvisional(); };
    // finish and failCommitted end only committed navigations, while failProvisional ends only
    // provisional ones.
    const std::vector<Case> cases{
        {"finish a provisional one", false, finish, false},
        {"finish a committed one", true, finish, true},
        {"fail a provisional one after commit", false, failCommitted, false},
        {"fail a committed one after commit", true, failCommitted, true},
        {"fail a provisional one before commit", false, failProvisional, true},
        {"fail a committed one before commit", true, failProvisional, false},
    };
    for (const Case& each : cases) {
        WebKitNavigationState state;
        Navigation started = state.start(address("http://s/")).first;
        if (each.committed) state.commit(address("http://s/"));
        // A mismatched ending returns nothing and leaves the navigation under way.
        auto ended = each.end(state);
        EXPECT_EQ(ended.has_value(), each.ends) << each.name;
        if (ended) {
            EXPECT_EQ(ended->id, started.id) << each.name;
        }
        // Whether or not the first call ended it, a repeated ending returns nothing.
        EXPECT_FALSE(each.end(state)) << each.name << ": a second time";
        EXPECT_EQ(std::holds_alternative<std::monostate>(state.underway()), each.ends) << each.name;
    }
}

TEST(WebKitNavigationState, ACommitKeepsItsStartUnlessThePageCameFromElsewhere) {
    WebKitNavigationState state;
    Navigation started = state.start(address("http://s/a")).first;
    // Before commit, a redirect rewrites the provisional request, from /a to /b here.
    state.redirect(address("http://s/b"));
    EXPECT_EQ(state.provisional()->navigation.request.url(), address("http://s/b"));
    // The commit keeps the id of the start but takes the committed address, /c.
    Navigation committed = state.commit(address("http://s/c"));
    EXPECT_EQ(committed.id, started.id);
    EXPECT_EQ(committed.request.url(), address("http://s/c"));
    EXPECT_TRUE(state.isCommitted());
    state.redirect(address("http://s/d"));
    // After commit the redirect to /d is ignored, so finish still reports /c.
    EXPECT_EQ(state.finish()->request.url(), address("http://s/c")) << "a redirect after commit changes nothing";
    // Nothing is under way after finish, so this commit starts a navigation with a new id.
    Navigation unannounced = state.commit(address("http://s/e"));
    EXPECT_GT(unannounced.id, committed.id) << "a commit without a start is a navigation of its own";
}

TEST(WebKitNavigationState, AReloadJoinsAWaitingLoadAndALoadReplacesWhatWaits) {
    WebKitNavigationState state;
    EXPECT_FALSE(state.isWaiting());
    // The first reload is replaced by the load of /first, which /second then replaces. The last
    // reload joins that load, so the load of /second is what gets admitted.
    state.waitToReload();
    state.waitToLoad(request("http://s/first"));
    state.waitToLoad(request("http://s/second"));
    state.waitToReload();
    auto waiting = state.admitWaiting();
    auto* load = std::get_if<WebKitNavigationState::WaitingLoad>(&waiting);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->request.url(), address("http://s/second"));
    EXPECT_FALSE(state.isWaiting());
    // Admitting empties the wait, so a second admit yields monostate.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(state.admitWaiting()));
}

// The watch for a first load that never starts ends with the asking, whichever way it ends.
TEST(WebKitNavigationState, TheStartWatchEndsWithTheAskedLoad) {
    struct Case {
        const char* name;
        std::function<void(WebKitNavigationState&)> then;
    };
    const std::vector<Case> cases{
        {"decided", [](WebKitNavigationState& state) { state.decided(); }},
        {"started", [](WebKitNavigationState& state) { state.start(std::nullopt); }},
        {"stopped", [](WebKitNavigationState& state) { state.stop(); }},
        {"process ended", [](WebKitNavigationState& state) { state.processEnded(); }},
        {"replaced by going back", [](WebKitNavigationState& state) { state.ask(std::nullopt); }},
    };
    for (const Case& each : cases) {
        WebKitNavigationState state;
        bool ended = false;
        state.ask(request("http://s/"));
        // The watch starts on a real asked load, so it has not ended yet.
        state.watchAskedLoad(watch(ended));
        EXPECT_FALSE(ended) << each.name;
        each.then(state);
        EXPECT_TRUE(ended) << each.name;
        // Whichever way the asked load ended, either nothing is asked or what is asked has no
        // load.
        EXPECT_FALSE(state.asked() && state.asked()->load) << each.name << ": the load is still asked";
    }
    WebKitNavigationState back;
    bool ended = false;
    // Going back asks for no load, so a watch given then ends at once.
    back.ask(std::nullopt);
    back.watchAskedLoad(watch(ended));
    EXPECT_TRUE(ended) << "going back has no load to watch";
}

TEST(WebKitNavigationState, TheViewAddressIsThePageShownOnlyWhileNothingIsAskedOrProvisional) {
    WebKitNavigationState state;
    // With nothing asked or provisional, the view's address is the page shown.
    EXPECT_TRUE(state.viewAddressIsPageShown());
    state.ask(request("http://s/"));
    EXPECT_FALSE(state.viewAddressIsPageShown());
    // stop returns true only while something is asked, so the second call is false.
    EXPECT_TRUE(state.stop()) << "something was asked";
    EXPECT_FALSE(state.stop());
    state.start(address("http://s/"));
    EXPECT_FALSE(state.viewAddressIsPageShown());
    // The commit ends the provisional stage, and the view's address is the page shown again.
    state.commit(address("http://s/"));
    EXPECT_TRUE(state.viewAddressIsPageShown());
    state.ask(std::nullopt);
    // Asking to go back without a load and then losing the process leaves the committed
    // navigation, and the view's address still stands.
    auto ended = state.processEnded();
    EXPECT_TRUE(std::holds_alternative<WebKitNavigationState::Committed>(ended));
    EXPECT_TRUE(state.viewAddressIsPageShown());
}

} // namespace
