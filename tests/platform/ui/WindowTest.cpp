/*
 * Checks Window together with Application and Screen. The tests cover when a root controller loads
 * and appears, how a replaced root's calls interleave with its successor's, which window is key,
 * and how window frames and image scale follow the configured main screen. ControllerTest resets
 * the application and screen before each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;

class WindowTest : public ControllerTest {};

TEST_F(WindowTest, TheRootLoadsAndAppearsOnceWhenTheWindowIsShown) {
    auto window = std::make_shared<Window>();
    window->setRootViewController(recorder("A"));
    EXPECT_THAT(*events, ::testing::IsEmpty());
    EXPECT_FALSE(window->isVisible());

    window->makeKeyAndVisible();
    // A second makeKeyAndVisible on a visible window records no further calls.
    window->makeKeyAndVisible();
    EXPECT_THAT(takeEvents(), ElementsAre("A viewDidLoad", "A viewWillAppear", "A viewDidAppear"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->rootViewController()->view()->window(), window.get());
}

TEST_F(WindowTest, ANewRootOnAVisibleWindowTakesTheOldOnesPlace) {
    auto window = showInWindow(recorder("A"));
    auto oldView = window->rootViewController()->view();
    window->setRootViewController(recorder("B"));
    // The old and new roots' will-calls and did-calls interleave, and the old root is torn down
    // last.
    EXPECT_THAT(takeEvents(), ElementsAre("B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                                          "A viewDidDisappear", "B viewDidAppear", "A willDeallocate"));
    EXPECT_EQ(oldView->superview(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(WindowTest, TheLastWindowMadeKeyIsTheKeyWindowWhileItLives) {
    auto first = std::make_shared<Window>();
    auto second = std::make_shared<Window>();
    // Windows join the application's list on construction, in the order they were created.
    EXPECT_EQ(Application::shared().windows(), (std::vector<Window*>{first.get(), second.get()}));
    first->makeKeyAndVisible();
    EXPECT_TRUE(first->isKeyWindow());
    second->makeKeyWindow();
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_EQ(Application::shared().keyWindow(), second.get());
    // Destroying the key window clears the key window and drops that window from the list.
    second.reset();
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
    EXPECT_EQ(Application::shared().windows(), std::vector<Window*>{first.get()});
}

TEST_F(WindowTest, WindowsAndScreensFollowTheConfiguredScreen) {
    EXPECT_EQ(Window().frame(), Rect(0, 0, 375, 667));
    // The default screen, 375 by 667 at scale 2, gives a 750 by 1334 mode; at 320 by 568 the mode
    // becomes 640 by 1136.
    EXPECT_EQ(Screen::main().currentModeSize(), (Size{750, 1334}));
    Screen::main().configure({320, 568}, 2);
    EXPECT_EQ(Window().frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(Screen::main().currentModeSize(), (Size{640, 1136}));
    // An explicit mode size replaces the one computed from size times scale.
    Screen::main().configure({414, 736}, 3, Size{1080, 1920});
    EXPECT_EQ(Screen::main().currentModeSize(), (Size{1080, 1920}));
    // ImageContext::screenScale takes the main screen's scale at the moment the context is built,
    // so the result follows configure and reset.
    auto atScreenScale = [] { return ImageContext({1, 1}, Opacity::Transparent, ImageContext::screenScale).scale(); };
    EXPECT_EQ(atScreenScale(), 3);
    Screen::main().reset();
    EXPECT_EQ(atScreenScale(), 2);
}

} // namespace
} // namespace platform::test
