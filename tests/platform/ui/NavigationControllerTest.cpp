/*
 * Tests NavigationController. It covers the lifecycle calls of pushes and pops, both animated and
 * not, the slide animation, refused pushes, the bar following the top controller's item, the swipe
 * to go back, and the tab bar hiding for pushed controllers that ask. Controllers come from
 * recorder and log each lifecycle call as its name and the event into a shared list; takeEvents
 * returns that list and empties it. RunLoop::main().advance drives time, so an animated transition
 * ends only when the test moves the clock past 0.35 s.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/ui/views/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class NavigationControllerTest : public ControllerTest {
protected:
    // A visible stack whose root is "A".
    void SetUp() override {
        ControllerTest::SetUp();
        root = recorder("A");
        stack = ViewController::make<NavigationController>(root);
        // showInWindow puts the stack on screen, so its controllers get appearance calls.
        window = showInWindow(stack);
    }

    std::shared_ptr<RecordingController> root;
    std::shared_ptr<NavigationController> stack;
    std::shared_ptr<Window> window;
};

// A row naming the case and saying whether each stack change is animated.
struct StackChangeCase {
    const char* name;
    bool animated;
};

class NavigationTransitionTest : public NavigationControllerTest,
                                 public ::testing::WithParamInterface<StackChangeCase> {
protected:
    // Animated, the did-calls come at the end of the transition time and not before.
    Events eventsAfterTransition() {
        // For an animated change, the calls logged at once are taken first. After 0.34 s no
        // did-call may have come; after 0.01 s more, at 0.35 s, the rest arrive and are appended
        // in order.
        if (GetParam().animated) {
            Events started = takeEvents();
            RunLoop::main().advance(0.34);
            EXPECT_THAT(*events, IsEmpty());
            RunLoop::main().advance(0.01);
            started.insert(started.end(), events->begin(), events->end());
            events->clear();
            return started;
        }
        return takeEvents();
    }
    // Animated lifecycle calls are logged with " animated" after the event name.
    std::string suffix() const { return GetParam().animated ? " animated" : ""; }
};

TEST_P(NavigationTransitionTest, PushAndPopCallTheLifecycleInThePlatformsOrder) {
    bool animated = GetParam().animated;
    auto pushed = recorder("B");
    // The weak pointer lets the test check B's lifetime after dropping its own reference.
    std::weak_ptr<ViewController> weakPushed = pushed;

    stack->pushViewController(pushed, animated ? Animated::Yes : Animated::No);
    EXPECT_EQ(stack->topViewController(), pushed);
    EXPECT_EQ(pushed->navigationController(), stack.get());
    // B loads its view first. Then both will-calls come, then both did-calls, each time with the
    // leaving controller before the arriving one.
    EXPECT_THAT(eventsAfterTransition(),
                ElementsAre("B viewDidLoad", "A viewWillDisappear" + suffix(), "B viewWillAppear" + suffix(),
                            "A viewDidDisappear" + suffix(), "B viewDidAppear" + suffix()));
    EXPECT_EQ(pushed->view()->superview(), stack->view().get());
    // After a push, only the top's view is inside the stack's view, and the root's view is taken
    // out.
    EXPECT_EQ(root->view()->superview(), nullptr);

    pushed.reset();
    // The pointer pop returns is a temporary released at the end of this statement, so from then
    // on only the running transition keeps B alive.
    EXPECT_EQ(stack->popViewControllerAnimated(animated).get(), weakPushed.lock().get());
    // The stack shrinks at once, even while an animated pop is still running.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The popped controller lives until its transition ends, then goes.
    EXPECT_THAT(eventsAfterTransition(),
                ElementsAre("B viewWillDisappear" + suffix(), "A viewWillAppear" + suffix(),
                            "B viewDidDisappear" + suffix(), "A viewDidAppear" + suffix(), "B willDeallocate"));
    EXPECT_TRUE(weakPushed.expired());
    // The root's view fills the stack's bounds again.
    EXPECT_EQ(root->view()->frame(), stack->view()->bounds());
}

TEST_P(NavigationTransitionTest, PopToRootSkipsTheCoveredControllers) {
    bool animated = GetParam().animated;
    stack->pushViewController(recorder("B"), Animated::No);
    stack->pushViewController(recorder("C"), Animated::No);
    // Discards the events of the two setup pushes.
    takeEvents();

    auto popped = stack->popToRootViewControllerAnimated(animated);
    ASSERT_EQ(popped.size(), 2u);
    // Dropping the returned controllers leaves the transition as their only owner.
    popped.clear();
    // Only C, the visible top, gets disappear calls. B was covered and gets none, and both are
    // destroyed after A has appeared, B first.
    EXPECT_THAT(eventsAfterTransition(),
                ElementsAre("C viewWillDisappear" + suffix(), "A viewWillAppear" + suffix(),
                            "C viewDidDisappear" + suffix(), "A viewDidAppear" + suffix(), "B willDeallocate",
                            "C willDeallocate"));
    EXPECT_EQ(stack->viewControllers(), std::vector<std::shared_ptr<ViewController>>{root});
}

INSTANTIATE_TEST_SUITE_P(StackChange, NavigationTransitionTest,
                         ::testing::Values(StackChangeCase{"NotAnimated", false}, StackChangeCase{"Animated", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavigationControllerTest, AnAnimatedPushSlidesTheNewTopInFromTheRight) {
    auto pushed = recorder("B");
    stack->pushViewController(pushed, Animated::Yes);
    double width = stack->view()->bounds().width();
    // The new view starts just beyond the right edge, at x equal to the width.
    EXPECT_EQ(pushed->view()->frame().x(), width);
    // At 0.175 s, half of 0.35, the new view is part way in and the root's view has moved left.
    RunLoop::main().advance(0.175);
    EXPECT_GT(pushed->view()->frame().x(), 0);
    EXPECT_LT(pushed->view()->frame().x(), width);
    EXPECT_LT(root->view()->frame().x(), 0);
    RunLoop::main().advance(0.175);
    // At 0.35 s the new view is in place at x 0.
    EXPECT_EQ(pushed->view()->frame().x(), 0);
}

TEST_F(NavigationControllerTest, ANewChangeFinishesTheRunningOneFirst) {
    stack->pushViewController(recorder("B"), Animated::Yes);
    stack->pushViewController(recorder("C"), Animated::Yes);
    RunLoop::main().advance(0.35);
    // B's whole transition, did-calls included, runs before C's begins, and both finish within the
    // one 0.35 s advance.
    EXPECT_THAT(takeEvents(), ElementsAre("B viewDidLoad", "A viewWillDisappear animated", "B viewWillAppear animated",
                                          "A viewDidDisappear animated", "B viewDidAppear animated", "C viewDidLoad",
                                          "B viewWillDisappear animated", "C viewWillAppear animated",
                                          "B viewDidDisappear animated", "C viewDidAppear animated"));
    // Only C's view and the bar remain inside the stack's view.
    EXPECT_EQ(stack->view()->subviews().size(), 2u); // the top's view and the bar
}

TEST_F(NavigationControllerTest, AStackOffScreenChangesWithoutCallsAndItsTopAppearsWithIt) {
    auto offScreen = ViewController::make<NavigationController>(recorder("X"));
    offScreen->pushViewController(recorder("Y"), Animated::Yes);
    offScreen->pushViewController(recorder("Z"), Animated::Yes);
    // A stack that is not in any window gets no lifecycle calls, even for animated pushes.
    EXPECT_THAT(takeEvents(), IsEmpty());

    window->setRootViewController(offScreen);
    // Setting it as the window's root makes only its top, Z, load and appear, without animation.
    // A, the replaced stack's top, disappears; X and Y get no calls.
    EXPECT_THAT(takeEvents(), ElementsAre("Z viewDidLoad", "A viewWillDisappear", "Z viewWillAppear",
                                          "A viewDidDisappear", "Z viewDidAppear"));
}

TEST_F(NavigationControllerTest, AControllerAlreadyShownCannotBePushed) {
    auto pushed = recorder("B");
    stack->pushViewController(pushed, Animated::No);
    Log::Capture log;
    // Pushing B a second time, and pushing the stack into itself, are both refused and logged.
    stack->pushViewController(pushed, Animated::No);
    stack->pushViewController(stack, Animated::No);
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(log.contains("cannot be pushed"));
    EXPECT_EQ(stack->popViewControllerAnimated(false), pushed);
    // The root cannot be popped, so the second pop returns nullptr.
    EXPECT_EQ(stack->popViewControllerAnimated(false), nullptr);
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopControllersItem) {
    root->navigationItem().setTitle("首页");
    auto pushed = recorder("B");
    pushed->navigationItem().setTitle("文章");
    stack->pushViewController(pushed, Animated::No);
    // The bar's top item is the top controller's own item, and the back item belongs to the
    // controller below.
    EXPECT_EQ(stack->navigationBar().topItem().get(), &pushed->navigationItem());
    EXPECT_EQ(stack->navigationBar().backItem().get(), &root->navigationItem());
    EXPECT_EQ(stack->navigationBar().titleLabel().text(), "文章");
    // The bar sits at y 20, as wide as the 375-point window and 44 high.
    EXPECT_EQ(stack->navigationBar().frame(), Rect(0, 20, 375, 44));

    stack->popViewControllerAnimated(false);
    EXPECT_EQ(stack->navigationBar().titleLabel().text(), "首页");
    pushed->navigationItem().setTitle("changed off the bar");
    // Once popped, the controller's item no longer reaches the bar.
    EXPECT_EQ(stack->navigationBar().titleLabel().text(), "首页");
}

// A swipe row: enabled turns the interactive pop on or off, ownBackButton gives each pushed page a
// custom left item, pushed is how many pages go over the root, and stackAfterSwipe is the expected
// stack size.
struct SwipeCase {
    const char* name;
    bool enabled;
    bool ownBackButton;
    std::size_t pushed;
    std::size_t stackAfterSwipe;
};

class NavigationSwipeTest : public NavigationControllerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(NavigationSwipeTest, ARightwardSwipePopsTheTopOnlyWhereThePlatformAllowsIt) {
    const SwipeCase& row = GetParam();
    stack->setInteractivePopEnabled(row.enabled);
    for (std::size_t index = 0; index < row.pushed; ++index) {
        auto pushed = recorder("P" + std::to_string(index));
        if (row.ownBackButton) {
            // A custom left item, built around a plain view.
            pushed->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(std::make_shared<View>()));
        }
        stack->pushViewController(pushed, Animated::No);
    }
    swipe(*stack->topViewController()->view(), SwipeDirection::Right);
    // Advancing 0.35 s lets any animated pop finish before the stack is counted.
    RunLoop::main().advance(0.35);
    EXPECT_EQ(stack->viewControllers().size(), row.stackAfterSwipe);
}

// The swipe pops one page: 2 becomes 1 and 3 becomes 2. The root alone stays, and a disabled pop
// or a custom back button keeps both pages, 2.
INSTANTIATE_TEST_SUITE_P(
    Swipe, NavigationSwipeTest,
    ::testing::Values(SwipeCase{"PopsAPushedPage", true, false, 1, 1}, SwipeCase{"PopsOneOfSeveral", true, false, 2, 2},
                      SwipeCase{"KeepsTheRoot", true, false, 0, 1}, SwipeCase{"OffWhenDisabled", false, false, 1, 2},
                      SwipeCase{"OffUnderACustomBackButton", true, true, 1, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavigationControllerTest, APagesOwnSwipeRecognizerComesBeforeTheStacks) {
    auto pushed = recorder("B");
    stack->pushViewController(pushed, Animated::No);
    int pageSwipes = 0;
    // Page content below the bar, from y 64, with its own recognizer for rightward swipes.
    auto content = std::make_shared<View>(Rect(0, 64, 375, 603));
    content->addGestureRecognizer(
        std::make_shared<SwipeGestureRecognizer>(SwipeDirection::Right, [&](GestureRecognizer&) { ++pageSwipes; }));
    pushed->view()->addSubview(content);

    swipe(*content, SwipeDirection::Right);
    EXPECT_EQ(pageSwipes, 1);
    // The page's recognizer takes the swipe, and the stack does not pop.
    EXPECT_EQ(stack->topViewController(), pushed);
}

// A tab controller holding two navigation stacks, shown in a window.
class BottomBarTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        home = ViewController::make<NavigationController>(recorder("home"));
        other = ViewController::make<NavigationController>(recorder("other"));
        tabs = ViewController::make<TabBarController>();
        tabs->setViewControllers({home, other});
        window = showInWindow(tabs);
    }
    // Makes a recording controller with its hides-bottom-bar flag set as given.
    std::shared_ptr<RecordingController> page(const std::string& name, bool hidesBottomBar) {
        auto controller = recorder(name);
        controller->setHidesBottomBarWhenPushed(hidesBottomBar);
        return controller;
    }
    bool tabBarHidden() const { return tabs->tabBar().isHidden(); }

    std::shared_ptr<NavigationController> home;
    std::shared_ptr<NavigationController> other;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Window> window;
};

TEST_F(BottomBarTest, TheTabBarHidesWhileAPushedControllerThatAsksIsOnTheStack) {
    home->pushViewController(page("plain", false), Animated::Yes);
    EXPECT_FALSE(tabBarHidden());
    home->pushViewController(page("article", true), Animated::Yes);
    EXPECT_TRUE(tabBarHidden());
    home->pushViewController(page("above", false), Animated::Yes);
    // The bar stays hidden while the asking page is anywhere on the stack, even under a page that
    // does not ask.
    EXPECT_TRUE(tabBarHidden());
    home->popViewControllerAnimated(true);
    EXPECT_TRUE(tabBarHidden());
    home->popToRootViewControllerAnimated(true);
    // Only popping back to the root, which removes the asking page, shows the bar again.
    EXPECT_FALSE(tabBarHidden());
}

TEST_F(BottomBarTest, TheTabBarFollowsTheSelectedTabsStack) {
    home->pushViewController(page("article", true), Animated::No);
    ASSERT_TRUE(tabBarHidden());
    tabs->setSelectedIndex(1);
    // Switching tabs shows or hides the bar according to the selected tab's stack.
    EXPECT_FALSE(tabBarHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(tabBarHidden());
}

TEST_F(BottomBarTest, ARootThatAsksDoesNotHideTheBar) {
    auto stack = ViewController::make<NavigationController>(page("root", true));
    tabs->setViewControllers({stack});
    // The flag on a stack's root controller does not hide the bar.
    EXPECT_FALSE(tabBarHidden());
}

} // namespace
} // namespace platform::test
