/*
 * Checks how PVWebViewRouter walks its routes. route asks matches of each route in the order
 * added, hands the request to process of the first that matches and returns that answer, and
 * returns true (load) when none matches. RecordingRoute appends "name?" for each matches call and
 * "name!" for each process call to a shared string, so each test reads the call order from that
 * log.
 */
#include <gtest/gtest.h>

#include <string>

#include "routing/PVWebViewBlankRoute.h"
#include "web/PVWebViewRouter.h"
#include "routing/PVWebViewWithHostRoute.h"

using platform::UrlRequest;

namespace {

// A route that matches addresses holding a fragment and records what it was asked.
class RecordingRoute : public PVWebViewRoute {
public:
    // The route does not own the log; the test's local string outlives it.
    RecordingRoute(std::string fragment, bool answer, std::string* log, std::string name)
        : m_fragment(std::move(fragment)), m_answer(answer), m_log(log), m_name(std::move(name)) {}
    bool matches(const UrlRequest& request) override {
        *m_log += m_name + "?";
        // A case-sensitive substring test on the whole address text.
        return request.absoluteString().find(m_fragment) != std::string::npos;
    }
    bool process(const UrlRequest&) override {
        *m_log += m_name + "!";
        return m_answer;
    }

private:
    std::string m_fragment;
    bool m_answer;
    std::string* m_log;
    std::string m_name;
};

UrlRequest request(const char* address) { return UrlRequest::withString(address); }

} // namespace

TEST(PVWebViewRouter, EmptyRouterLoadsEveryRequest) {
    PVWebViewRouter router;
    for (const char* address : {"https://s/", "about:blank", "not an address"}) {
        EXPECT_TRUE(router.route(request(address))) << address;
    }
    EXPECT_TRUE(router.route(UrlRequest()));
}

TEST(PVWebViewRouter, FirstMatchDecidesAndLaterRoutesAreNotAsked) {
    std::string log;
    PVWebViewRouter router;
    router.addRoute(std::make_shared<RecordingRoute>("push", true, &log, "a"))
        .addRoute(std::make_shared<RecordingRoute>("s/", false, &log, "b"));

    EXPECT_TRUE(router.route(request("https://s/push")));
    EXPECT_EQ(log, "a?a!");
    log.clear();
    EXPECT_FALSE(router.route(request("https://s/other")));
    EXPECT_EQ(log, "a?b?b!");
    log.clear();
    EXPECT_TRUE(router.route(request("https://elsewhere")));
    // Neither "push" nor "s/" occurs, so both are asked, neither is run, and the router answers
    // true.
    EXPECT_EQ(log, "a?b?");
}

TEST(PVWebViewRouter, BlankRouteTakesExactlyAboutBlankAheadOfLaterRoutes) {
    std::string log;
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewBlankRoute>());
    router.addRoute(std::make_shared<RecordingRoute>("about", true, &log, "later"));

    // The blank route takes "about:blank" and answers false before the later route is asked, so
    // the log stays empty.
    EXPECT_FALSE(router.route(request("about:blank")));
    EXPECT_EQ(log, "");
    for (const char* address : {"about:blank#frag", "about:blank?q", "ABOUT:BLANK"}) {
        log.clear();
        SCOPED_TRACE(address);
        // "ABOUT:BLANK" holds no lower-case "about", so later is only asked; for the other two the
        // blank route declines and later runs.
        bool expectedLater = std::string(address).find("about") != std::string::npos;
        EXPECT_TRUE(router.route(request(address)));
        EXPECT_EQ(log, expectedLater ? "later?later!" : "later?");
    }
}

TEST(PVWebViewRouter, WithoutTheBlankRouteAboutBlankLoads) {
    std::string log;
    PVWebViewRouter router;
    router.addRoute(std::make_shared<RecordingRoute>("https://", false, &log, "push"));
    EXPECT_TRUE(router.route(request("about:blank")));
}

TEST(PVWebViewRouter, AbstractRoutesMatchNothingAndAreNeverProcessed) {
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewRoute>())
        .addRoute(std::make_shared<PVWebViewWithHostRoute>(std::weak_ptr<PVWebViewBaseController>()));
    EXPECT_TRUE(router.route(request("about:blank")));
    EXPECT_TRUE(router.route(request("https://s/x")));
    // Both routes stay in the list though neither matched either address.
    EXPECT_EQ(router.webViewRoutes().size(), 2u);
}
