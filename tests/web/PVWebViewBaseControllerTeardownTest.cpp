#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/net/UrlError.h"
#include "platform/web/WebErrors.h"
#include "tests/support/TestEnvironment.h"
#include "tests/web/WebScreenTest.h"
#include "web/PVEmptyDataSetDelegate.h"
#include "web/PVUIWebViewDelegate.h"
#include "web/PVWKWebViewDelegate.h"

using namespace platform;
using parvela::test::Engine;

namespace {

class TeardownTest : public parvela::test::WebScreenTest {
protected:
    void SetUp() override {
        site->addPage("http://site.test/", {.title = "Home", .links = {{"http://site.test/broken"}}});
        site->addPage("http://site.test/broken", {.failure = -1009});
    }
    const std::vector<std::string>& events() const { return journal->events; }
    std::string lastEvent() const { return events().empty() ? "" : events().back(); }
};

TEST_P(TeardownTest, DeallocHandleRunsOnceWithTheSubclassWholeAndEndsEveryObservation) {
    auto screen = loadedScreen();
    appear(*screen);
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/broken"));
    settle();
    std::weak_ptr<PVWebViewBaseController> weakScreen = screen;
    std::weak_ptr<PVEmptyDataSetDelegate> weakEmpty = screen->emptyDataDelegate();
    std::weak_ptr<void> weakDelegate = isWK() ? std::weak_ptr<void>(screen->wkWebViewDelegate())
                                              : std::weak_ptr<void>(screen->uiWebViewDelegate());
    // Something else (a pending offline check) may keep the web view.
    std::shared_ptr<NVWebViewProvider> webView = screen->webView();

    screen.reset();
    EXPECT_EQ(std::count(events().begin(), events().end(), "dealloc http://site.test/"), 1);
    EXPECT_EQ(lastEvent(), "dealloc http://site.test/");
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakEmpty.expired());
    EXPECT_TRUE(weakDelegate.expired());
    EXPECT_EQ(webView->scrollView()->delegate(), nullptr);

    // Nothing of the screen answers any more.
    NotificationCenter::defaultCenter().post("displayEmptyTemplate");
    NotificationCenter::defaultCenter().post("hideEmptyTemplate");
    webView->loadRequestFromString("http://site.test/");
    settle();
    webView->scrollView()->setContentOffset({10, 10});
    EXPECT_EQ(lastEvent(), "dealloc http://site.test/");
}

TEST_P(TeardownTest, AScreenLetGoWhileItsTitleIsAwaitedEndsAfterTheFinishHook) {
    site->setScriptDelay(1.0);
    auto screen = makeScreen();
    std::weak_ptr<PVWebViewBaseController> weakScreen = screen;
    screen->view();
    // Well inside the title evaluation on WKWebView (the load finishes at about 0.3 s).
    RunLoop::main().postAfter(0.5, [&screen] { screen.reset(); });
    settle(5);
    EXPECT_TRUE(weakScreen.expired());
    ASSERT_GE(events().size(), 2u);
    EXPECT_EQ(events()[events().size() - 2], "finished Home");
    EXPECT_EQ(lastEvent(), "dealloc http://site.test/");
}

TEST_P(TeardownTest, AScreenLetGoWhileTheOfflineCheckIsPendingIsGoneBeforeItAnswers) {
    parvela::test::reachability().setStatus(ReachabilityStatus::NotReachable);
    parvela::test::reachability().setHoldsReads(true);
    auto screen = loadedScreen("http://site.test/broken");
    std::weak_ptr<PVWebViewBaseController> weakScreen = screen;
    std::weak_ptr<NVWebViewProvider> weakWebView = screen->webView();
    screen.reset();
    settle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakWebView.expired()) << "the installed check keeps no view of the closed screen";

    bool answered = false;
    Observation observation = NotificationCenter::defaultCenter().addObserver(
        "displayEmptyTemplate", [&](const Notification&) { answered = true; });
    parvela::test::reachability().releaseReads();
    EXPECT_TRUE(RunLoop::main().runUntil([&] {
        RunLoop::main().runDue();
        return answered;
    }));
    settle();
}

TEST_P(TeardownTest, AScreenLetGoWhileItsProgressBarFadesCrashesNothing) {
    auto screen = makeScreen();
    std::weak_ptr<PVWebViewBaseController> weakScreen = screen;
    screen->view();
    appear(*screen);
    // The load completes at about 0.3 s; the bar then fades for 0.6 s (0.37 s on UIWebView).
    settle(0.45);
    screen.reset();
    settle();
    EXPECT_TRUE(weakScreen.expired());
}

TEST_P(TeardownTest, AScreenClosedByItsOwnRouteInsideTheDecisionGoesAfterTheDecision) {
    auto screen = loadedScreen();
    std::weak_ptr<PVWebViewBaseController> weakScreen = screen;
    // A route that closes its screen (as the login-success route does) lets go of it
    // inside the engine's decision.
    class ClosingRoute : public PVWebViewRoute {
    public:
        explicit ClosingRoute(std::shared_ptr<parvela::test::RecordingScreen>* owner) : m_owner(owner) {}
        bool matches(const UrlRequest& request) override { return request.absoluteString() == "http://site.test/broken"; }
        bool process(const UrlRequest&) override {
            m_owner->reset();
            return false;
        }

    private:
        std::shared_ptr<parvela::test::RecordingScreen>* m_owner;
    };
    std::shared_ptr<parvela::test::RecordingScreen> owner = screen;
    screen.reset();
    auto routes = owner->webViewRouter()->webViewRoutes();
    routes.insert(routes.begin(), std::make_shared<ClosingRoute>(&owner));
    owner->webViewRouter()->setWebViewRoutes(routes);
    ASSERT_TRUE(engineOf(*owner).tapLink("http://site.test/broken"));
    settle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_EQ(lastEvent(), "dealloc http://site.test/");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TeardownTest, ::testing::Values(Engine::WK, Engine::UI), parvela::test::engineName);

} // namespace
