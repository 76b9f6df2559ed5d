#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/ClassRegistry.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/web/RecordingScreen.h"
#include "web/PVWebViewBaseController.h"
#include "tests/support/ScreenEngine.h"

namespace parvela::test {


// The application's screens as a user meets them: the main storyboard's tab bar in a key
// window, on a simulated content site and a loopback API server, with one web engine
// kind (a parameter). Pages of the site (under the default settings' site root):
//   /                  "Parvela", links /pitches/1 and / (itself)
//   /pitches/search    "Search", links /pitches/search?page=2 and /pitches/2
//   /pitches/N         "Pitch N", links /pitches/N+1
//   /users/messages?s=parvela "Messages", links /users/7
//   /home              "Mine", links /logout, /home?tab=likes and /users/7
//   /login             "Login" on the content site
//   /logout            redirects to https://logout_success/
class ScreenFlowTest : public SimulatedSiteTest, public ::testing::WithParamInterface<Engine> {
protected:
    ScreenFlowTest();
    ~ScreenFlowTest() override;

    // Shows the tab bar in the window; the home tab's page loads.
    void launch();

    static std::string address(const std::string& path);
    static void setLoggedIn(bool loggedIn);
    static std::optional<std::string> stored(const std::string& key);
    // WeChat's app is there or not, as the system's URL test answers.
    static void setWeChatInstalled(bool installed);

    platform::NavigationController& stack(size_t tab) const;
    // The tab's root screen, and the screen on top of its stack.
    template <typename Screen = PVWebViewBaseController>
    std::shared_ptr<Screen> rootScreen(size_t tab) const {
        return std::dynamic_pointer_cast<Screen>(stack(tab).viewControllers().front());
    }
    template <typename Screen = PVWebViewBaseController>
    std::shared_ptr<Screen> topScreen(size_t tab) const {
        return std::dynamic_pointer_cast<Screen>(stack(tab).topViewController());
    }
    // The screen presented over the tab bar (and over that one, and so on: depth 1, 2).
    template <typename Screen = PVWebViewBaseController>
    std::shared_ptr<Screen> presented(int depth = 1) const {
        std::shared_ptr<platform::ViewController> controller = tabs;
        for (int i = 0; i < depth && controller; ++i) controller = controller->presentedViewController();
        return std::dynamic_pointer_cast<Screen>(controller);
    }

    // The user taps a tab, a link of a screen's page, a view, or swipes on a view.
    void tapTab(size_t tab);
    void tapLink(PVWebViewBaseController& screen, const std::string& address);
    void tapView(const platform::View& view);
    void swipeRight(platform::View& view);
    // The left and right bar buttons of a screen's navigation item.
    std::shared_ptr<platform::View> leftBarButton(platform::ViewController& screen) const;
    std::shared_ptr<platform::View> rightBarButton(platform::ViewController& screen) const;

    static std::string shownAddress(PVWebViewBaseController& screen);
    // The main-frame addresses the site received since the last call.
    std::vector<std::string> takeReceivedPages();
    // The API requests received so far ("METHOD target body").
    std::vector<std::string> apiRequests() const;
    // Runs until the API server has received `count` requests (HTTP is real time).
    void waitForApiRequests(size_t count);

    std::optional<platform::ClassRegistry::Hidden> hiddenWKWebView;
    LoopbackServer api;
    std::shared_ptr<platform::Storyboard> storyboard;
    std::shared_ptr<platform::TabBarController> tabs;
    std::shared_ptr<platform::Window> window;

private:
    size_t m_receivedSeen = 0;
};

} // namespace parvela::test
