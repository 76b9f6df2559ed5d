/*
 * Checks the view controller lifecycle: lazy view loading, teardown through willDeallocate, titles
 * shared with the navigation and tab bar items, and presenting and dismissing controllers. Each
 * test builds RecordingController instances that append "<name> <hook>" to a shared events list,
 * then compares that list with the expected call order after each step. Animated transitions run
 * on the main run loop's clock, so tests advance it to reach the did-calls and completions. The
 * expected teardowns show that the presenter keeps the presented controller alive, and that
 * dismissal releases it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ViewControllerTest : public ControllerTest {};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUseAndFillsTheScreen) {
    // At 320 by 568, the loaded view's frame is checked to fill the whole screen.
    Screen::main().configure({320, 568}, 2);
    auto controller = recorder("A");
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_THAT(*events, IsEmpty());

    auto view = controller->view();
    // A second call returns the loaded view without another viewDidLoad.
    controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_THAT(takeEvents(), ElementsAre("A viewDidLoad"));
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 568));
}

// The teardown step must reach the subclass's override with the subclass's members alive.
class ScreenWithTeardown : public ViewController {
public:
    ScreenWithTeardown(std::string address, std::shared_ptr<Events> events)
        : m_address(std::move(address)), m_events(std::move(events)) {}

protected:
    // The tests expect the weak self reference to have expired already when this runs, while the
    // members and the child list are still usable.
    void willDeallocate() override {
        m_events->push_back("teardown of " + m_address + (weak_from_this().expired() ? " (expired)" : ""));
        // Listing the children here shows they are still held when the parent's hook runs.
        for (auto& child : childViewControllers()) m_events->push_back("child still held: " + *child->title());
    }

private:
    std::string m_address;
    std::shared_ptr<Events> m_events;
};

TEST_F(ViewControllerTest, TeardownRunsTheSubclassOverrideWhenTheLastOwnerLetsGo) {
    auto screen = ViewController::make<ScreenWithTeardown>("https://example.com/page", events);
    auto secondOwner = screen;
    // A second owner is still alive, so teardown must not run yet.
    screen.reset();
    EXPECT_THAT(*events, IsEmpty());
    secondOwner.reset();
    EXPECT_THAT(takeEvents(), ElementsAre("teardown of https://example.com/page (expired)"));
}

TEST_F(ViewControllerTest, ChildrenAreTornDownAfterTheirParentWithoutADanglingParent) {
    auto parent = ViewController::make<ScreenWithTeardown>("parent", events);
    auto child = recorder("child");
    child->setTitle("child");
    parent->addChildViewController(child);
    std::weak_ptr<ViewController> weakChild = child;
    // The weak pointer shows the parent now holds the only strong reference to the child.
    child.reset();
    ASSERT_FALSE(weakChild.expired());

    parent.reset();
    // The parent's hook runs first and still sees its child; only after that is the child torn
    // down.
    EXPECT_THAT(takeEvents(), ElementsAre("teardown of parent (expired)", "child still held: child",
                                          "child willDeallocate"));
    EXPECT_TRUE(weakChild.expired());
}

TEST_F(ViewControllerTest, TitleAlsoTitlesTheNavigationAndTabBarItems) {
    auto controller = recorder("A");
    // One setTitle call updates both items, and a later call replaces both again.
    controller->setTitle("首页");
    EXPECT_EQ(controller->navigationItem().title(), "首页");
    EXPECT_EQ(controller->tabBarItem().title(), "首页");
    controller->setTitle("发现");
    EXPECT_EQ(controller->navigationItem().title(), "发现");
    EXPECT_EQ(controller->tabBarItem().title(), "发现");
}

struct PresentationCase {
    const char* name;
    bool animated;
};

class PresentationTest : public ControllerTest, public ::testing::WithParamInterface<PresentationCase> {
protected:
    // Not animated, everything happens inside the call; animated, the did-calls and the
    // completion wait for the transition time.
    void finishTransition() {
        // A non-animated transition has already finished inside the presenting or dismissing call.
        if (!GetParam().animated) return;
        // 0.34 seconds is just short of the 0.35-second transition, so no appearance did-call or
        // completion may be recorded yet.
        RunLoop::main().advance(0.34);
        for (const auto& event : *events) {
            // find("Did") equals find("DidLoad") only when an event has no "Did" at all, or its
            // first one is DidLoad, so viewDidLoad passes and the other did-calls fail.
            EXPECT_EQ(event.find("Did"), event.find("DidLoad")) << event << " before the transition ended";
        }
        // The last hundredth of a second completes the transition.
        RunLoop::main().advance(0.01);
    }
    std::string suffix() const { return GetParam().animated ? " animated" : ""; }
};

TEST_P(PresentationTest, PresentingCoversThePresenterAndDismissingReversesIt) {
    auto presenter = recorder("A");
    auto window = showInWindow(presenter);
    auto presented = recorder("B");
    std::weak_ptr<ViewController> weakPresented = presented;
    bool animated = GetParam().animated;

    presenter->presentViewController(presented, animated ? Animated::Yes : Animated::No, [this]() { events->push_back("presented"); });
    finishTransition();
    // The presented view loads first, then come the will-calls for the leaving and arriving
    // controllers, then the did-calls, then the completion.
    EXPECT_THAT(takeEvents(), ElementsAre("B viewDidLoad", "A viewWillDisappear" + suffix(),
                                          "B viewWillAppear" + suffix(), "B viewDidAppear" + suffix(),
                                          "A viewDidDisappear" + suffix(), "presented"));
    EXPECT_EQ(presenter->presentedViewController(), presented);
    EXPECT_EQ(presented->presentingViewController(), presenter.get());
    EXPECT_EQ(window->subviews().back(), presented->view());
    EXPECT_EQ(presented->view()->frame(), window->bounds());

    // Dropping the test's reference leaves the presenter as B's only owner, so dismissal tears B
    // down after the completion.
    presented.reset();
    presenter->dismissViewControllerAnimated(animated, [this]() { events->push_back("dismissed"); });
    finishTransition();
    EXPECT_THAT(takeEvents(), ElementsAre("B viewWillDisappear" + suffix(), "A viewWillAppear" + suffix(),
                                          "A viewDidAppear" + suffix(), "B viewDidDisappear" + suffix(),
                                          "dismissed", "B willDeallocate"));
    EXPECT_TRUE(weakPresented.expired());
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    // Only the presenter's view is left in the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

// The third argument names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Presentation, PresentationTest,
                         ::testing::Values(PresentationCase{"NotAnimated", false}, PresentationCase{"Animated", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ViewControllerTest, AnAnimatedPresentationRisesFromBelowOnTheClock) {
    auto window = showInWindow(recorder("A"));
    auto presented = recorder("B");
    window->rootViewController()->presentViewController(presented, Animated::Yes);
    double height = window->bounds().height();
    // The presented view starts just below the window, at a y equal to the window height.
    EXPECT_EQ(presented->view()->frame().y(), height);
    // 0.175 seconds is half of the 0.35-second transition, so the view sits between its start and
    // final positions.
    RunLoop::main().advance(0.175);
    double halfway = presented->view()->frame().y();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, height);
    RunLoop::main().advance(0.175);
    EXPECT_EQ(presented->view()->frame().y(), 0);
}

TEST_F(ViewControllerTest, TheTopOfTheParentChainPresentsAndEveryChildSeesIt) {
    auto page = recorder("page");
    auto stack = ViewController::make<NavigationController>(page);
    auto window = showInWindow(stack);
    auto login = recorder("login");

    // page sits in a navigation stack, so the stack at the top of the parent chain becomes the
    // presenter, while page still reports login as its presented controller.
    page->presentViewController(login, Animated::No);
    EXPECT_EQ(login->presentingViewController(), stack.get());
    EXPECT_EQ(page->presentedViewController(), login);
    EXPECT_EQ(stack->visibleViewController(), login);
    EXPECT_THAT(takeEvents(), ElementsAre("login viewDidLoad", "page viewWillDisappear", "login viewWillAppear",
                                          "login viewDidAppear", "page viewDidDisappear"));

    // The presented controller dismisses itself through its presenter.
    login->dismissViewControllerAnimated(false);
    // Once login dismisses itself, both links are cleared.
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    EXPECT_EQ(login->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, AControllerThatPresentsRefusesASecondPresentation) {
    auto presenter = recorder("A");
    auto window = showInWindow(presenter);
    auto first = recorder("B");
    presenter->presentViewController(first, Animated::No);
    takeEvents();

    Log::Capture log;
    bool completed = false;
    // Controller C is held only by this call's argument, so it is torn down once refused, and its
    // completion never runs.
    presenter->presentViewController(recorder("C"), Animated::No, [&]() { completed = true; });
    EXPECT_FALSE(completed);
    // Log::Capture collects log output while it lives, and the refusal shows up in it.
    EXPECT_TRUE(log.contains("already presenting"));
    EXPECT_EQ(presenter->presentedViewController(), first);
    EXPECT_THAT(*events, ElementsAre("C willDeallocate"));
}

// A in a window presents B, which presents C; the test holds them only weakly.
class PresentationChainTest : public ControllerTest {
protected:
    // B and C are held by the test only weakly, so their lifetime depends on the presentation
    // chain alone.
    void SetUp() override {
        ControllerTest::SetUp();
        root = recorder("A");
        window = showInWindow(root);
        auto presented = recorder("B");
        auto top = recorder("C");
        root->presentViewController(presented, Animated::No);
        presented->presentViewController(top, Animated::No);
        middle = presented;
        topmost = top;
        // Forgets the calls made during setup, so each test sees only its own.
        takeEvents();
    }

    std::shared_ptr<RecordingController> root;
    std::shared_ptr<Window> window;
    std::weak_ptr<ViewController> middle;
    std::weak_ptr<ViewController> topmost;
};

TEST_F(PresentationChainTest, DismissingFromTheBottomClosesTheWholeChainInOneStep) {
    EXPECT_EQ(topmost.lock()->presentingViewController(), middle.lock().get());
    // Dismissing from A removes both B and C; only the visible C gets appearance calls.
    root->dismissViewControllerAnimated(true);
    // 0.35 seconds covers the whole animated transition.
    RunLoop::main().advance(0.35);
    // The covered middle one leaves without calls.
    EXPECT_THAT(takeEvents(), ElementsAre("C viewWillDisappear animated", "A viewWillAppear animated",
                                          "A viewDidAppear animated", "C viewDidDisappear animated",
                                          "B willDeallocate", "C willDeallocate"));
    EXPECT_TRUE(middle.expired());
    EXPECT_TRUE(topmost.expired());
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(PresentationChainTest, DismissingFromTheMiddleClosesOnlyWhatItPresents) {
    // Dismissing from B removes only C and leaves A presenting B.
    middle.lock()->dismissViewControllerAnimated(false);
    EXPECT_THAT(takeEvents(), ElementsAre("C viewWillDisappear", "B viewWillAppear", "B viewDidAppear",
                                          "C viewDidDisappear", "C willDeallocate"));
    EXPECT_EQ(root->presentedViewController(), middle.lock());
    EXPECT_EQ(middle.lock()->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, OffScreenPresentationKeepsTheLinksWithoutAppearanceCalls) {
    auto presenter = recorder("A");
    auto presented = recorder("B");
    bool completed = false;
    // The presenter is in no window, so the completion runs at once despite Animated::Yes.
    presenter->presentViewController(presented, Animated::Yes, [&]() { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(presenter->presentedViewController(), presented);
    EXPECT_THAT(takeEvents(), ElementsAre("B viewDidLoad"));
}

} // namespace
} // namespace platform::test
