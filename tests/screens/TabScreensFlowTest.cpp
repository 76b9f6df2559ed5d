#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Log.h"

#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBar.h"
#include "screens/PVCateExtensionViewController.h"
#include "screens/PVCategoryViewController.h"
#include "screens/PVMessageViewController.h"
#include "screens/PVMineViewController.h"
#include "screens/PVWebViewController.h"
#include "tests/screens/ScreenFlowTest.h"

namespace parvela::test {
namespace {

using TabScreens = ScreenFlowTest;

TEST_P(TabScreens, TheStoryboardMakesTheFourScreensInTheirTabs) {
    launch();
    EXPECT_TRUE(rootScreen<PVWebViewController>(0));
    EXPECT_TRUE(rootScreen<PVCategoryViewController>(1));
    EXPECT_TRUE(rootScreen<PVMessageViewController>(2));
    EXPECT_TRUE(rootScreen<PVMineViewController>(3));
    // Home asks for the bare root; the engine reports it with "/", and it stays in the tab.
    EXPECT_EQ(shownAddress(*rootScreen(0)), address("/"));
    EXPECT_EQ(stack(0).viewControllers().size(), 1u);
    EXPECT_EQ(rootScreen(0)->navigationBarTitle(), "Parvela");
    EXPECT_EQ(stored("refreshHTML"), address(""));
}

struct PushCase {
    size_t tab;
    const char* link; // a link of the tab's own page that leaves it
    const char* stays; // a link of the tab's own page that loads in place
};

class PushFromTab : public ScreenFlowTest {};

// A link leaving each tab's page opens a pushed page with the tab bar hidden; Back brings
// the tab back with its bar, its own page untouched.
TEST_P(PushFromTab, ALinkLeavingTheTabsPageIsPushedAndBackReturns) {
    const PushCase rows[] = {{0, "/pitches/1", "/"},
                             {1, "/pitches/2", "/pitches/search?page=2"},
                             {2, "/users/7", nullptr},
                             {3, "/users/7", "/home?tab=likes"}};
    setLoggedIn(true);
    launch();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tab);
        tapTab(row.tab);
        auto tabScreen = rootScreen(row.tab);
        std::string tabPage = shownAddress(*tabScreen);
        ASSERT_FALSE(tabPage.empty());
        takeReceivedPages();

        tapLink(*tabScreen, address(row.link));
        auto page = topScreen<PVCateExtensionViewController>(row.tab);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->loadHTML(), address(row.link));
        EXPECT_TRUE(tabs->tabBar().isHidden());
        EXPECT_EQ(shownAddress(*tabScreen), tabPage) << "the tab's web view did not load the link";
        EXPECT_EQ(shownAddress(*page), address(row.link));
        EXPECT_EQ(takeReceivedPages(), std::vector<std::string>{address(row.link)});
        EXPECT_EQ(page->navigationItem().title(), page->navigationBarTitle());

        tapView(*leftBarButton(*page));
        EXPECT_EQ(stack(row.tab).viewControllers().size(), 1u);
        EXPECT_FALSE(tabs->tabBar().isHidden());

        if (row.stays) {
            tapLink(*tabScreen, address(row.stays));
            EXPECT_EQ(stack(row.tab).viewControllers().size(), 1u);
            EXPECT_EQ(shownAddress(*tabScreen), address(row.stays));
        }
    }
}

// Logged out, messages and mine show nothing and push nothing.
TEST_P(PushFromTab, LoggedOutMessagesAndMineLoadNothing) {
    setLoggedIn(false);
    launch();
    for (size_t tab : {2u, 3u}) {
        tapTab(tab);
        EXPECT_EQ(shownAddress(*rootScreen(tab)), "");
        EXPECT_EQ(stack(tab).viewControllers().size(), 1u);
    }
    EXPECT_EQ(stored("refreshMineHTML"), "logout");
}

TEST_P(TabScreens, EachTabPutsItsOwnPageUnderRefreshHTML) {
    launch();
    EXPECT_EQ(stored("refreshHTML"), address(""));
    tapTab(1);
    EXPECT_EQ(stored("refreshHTML"), address("/pitches/search"));
    tapTab(0);
    EXPECT_EQ(stored("refreshHTML"), address(""));
    tapTab(1);
    EXPECT_EQ(stored("refreshHTML"), address("/pitches/search"));
    tapTab(2);
    EXPECT_EQ(stored("refreshHTML"), address("/users/messages?s=parvela"));
    tapTab(3);
    EXPECT_EQ(stored("refreshHTML"), address("/home"));
}

// Every appearance of home, a return from a pushed page included, checks the version.
TEST_P(TabScreens, HomeChecksTheVersionAtEveryAppearance) {
    launch();
    waitForApiRequests(1);
    tapLink(*rootScreen(0), address("/pitches/1"));
    tapView(*leftBarButton(*topScreen(0)));
    waitForApiRequests(2);
    tapTab(1);
    tapTab(0);
    waitForApiRequests(3);
    for (const auto& request : apiRequests()) EXPECT_EQ(request.rfind("GET //apps/ios/check_version?version=1.0", 0), 0u) << request;
}

// Logged in at start, mine loads its page at its first display and once more at its first
// appearance; later appearances do not reload.
TEST_P(TabScreens, MineLoadsItsPageTwiceAtFirstAndThenNotAgain) {
    setLoggedIn(true);
    launch();
    auto decided = [](const platform::Log::Capture& log) {
        return std::count(log.lines().begin(), log.lines().end(), "URL load : " + address("/home"));
    };
    {
        platform::Log::Capture log;
        tapTab(3);
        // The second load supersedes the first before it reaches the site.
        EXPECT_EQ(decided(log), 2);
        EXPECT_EQ(shownAddress(*rootScreen(3)), address("/home"));
        EXPECT_EQ(stored("refreshMineHTML"), "login");
    }
    platform::Log::Capture log;
    tapTab(0);
    tapTab(3);
    EXPECT_EQ(decided(log), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TabScreens, ::testing::Values(Engine::WK, Engine::UI), engineName);
INSTANTIATE_TEST_SUITE_P(BothEngines, PushFromTab, ::testing::Values(Engine::WK, Engine::UI), engineName);

} // namespace
} // namespace parvela::test
