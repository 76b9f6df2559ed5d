/*
 * Tests a four-tab TabBarController shown in a window, logging each child's lifecycle and each
 * delegate call into one shared events list that takeEvents drains. Selecting in code switches
 * tabs without the delegate, while tapTab and taps on the bar's buttons first ask shouldSelect and
 * then report didSelect. Other tests cover the bar's layout and item styling, popping the selected
 * stack on a repeated tap, and how replacing the children keeps or resets the selection.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarButton.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarControllerDelegate.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/ui/views/View.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what it is asked; refuses the tabs it is told to.
class RecordingDelegate : public TabBarControllerDelegate {
public:
    // Shares the fixture's events list, so delegate calls interleave with lifecycle events in one
    // order.
    explicit RecordingDelegate(std::shared_ptr<Events> events) : m_events(std::move(events)) {}
    // Refuses by name; a controller that is not a RecordingController is named "a container".
    bool shouldSelectViewController(TabBarController&, ViewController& controller) override {
        auto name = nameOf(controller);
        m_events->push_back("should select " + name);
        return name != refused;
    }
    // Logs selectedIndex as it stands during the call, which the taps table expects to be the new
    // index.
    void didSelectViewController(TabBarController& tabs, ViewController& controller) override {
        m_events->push_back("did select " + nameOf(controller) + " at " +
                            std::to_string(tabs.selectedIndex()));
    }
    // Empty by default, which matches none of the names T0 to T3.
    std::string refused;

private:
    static std::string nameOf(ViewController& controller) {
        auto* recording = dynamic_cast<RecordingController*>(&controller);
        return recording ? recording->name() : "a container";
    }
    std::shared_ptr<Events> m_events;
};

class TabBarControllerTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        tabs = ViewController::make<TabBarController>();
        tabs->setViewControllers({recorder("T0"), recorder("T1"), recorder("T2"), recorder("T3")});
        tabs->setDelegate(delegate);
        window = showInWindow(tabs);
    }

    // Initialised before SetUp runs, from the events list the base fixture already holds.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(events);
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Window> window;
};

// Replacing the root swaps T0 out and X0 in with interleaved appearance calls; X1 is never
// selected, so its view never loads.
TEST_F(TabBarControllerTest, OnlyTheSelectedTabsViewLoadsAndAppears) {
    auto fresh = ViewController::make<TabBarController>();
    fresh->setViewControllers({recorder("X0"), recorder("X1")});
    window->setRootViewController(fresh);
    EXPECT_THAT(takeEvents(), ElementsAre("X0 viewDidLoad", "T0 viewWillDisappear", "X0 viewWillAppear",
                                          "T0 viewDidDisappear", "X0 viewDidAppear"));
    EXPECT_FALSE(fresh->viewControllers()[1]->isViewLoaded());
}

// setSelectedIndex loads T2, interleaves the appearance calls and moves the bar's selection, with
// no delegate event; selecting the already selected index again logs nothing.
TEST_F(TabBarControllerTest, SelectingInCodeSwitchesQuietlyWithoutTheDelegate) {
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(tabs->selectedViewController(), tabs->viewControllers()[2]);
    EXPECT_THAT(takeEvents(), ElementsAre("T2 viewDidLoad", "T0 viewWillDisappear", "T2 viewWillAppear",
                                          "T0 viewDidDisappear", "T2 viewDidAppear"));
    EXPECT_EQ(tabs->tabBar().selectedItem().get(), &tabs->viewControllers()[2]->tabBarItem());

    tabs->setSelectedViewController(tabs->viewControllers()[1]);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    takeEvents();
    tabs->setSelectedIndex(1);
    EXPECT_THAT(*events, IsEmpty());
}

// Index 7 of four tabs is logged and leaves tab 0 selected.
TEST_F(TabBarControllerTest, AnIndexOutsideTheTabsIsIgnored) {
    Log::Capture log;
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(log.contains("no tab at index 7"));
}

// refused names the tab the delegate turns down; delegateCalls lists only events that contain
// "select".
struct TapCase {
    const char* name;
    std::size_t selectedBefore;
    std::size_t tapped;
    const char* refused;
    std::size_t selectedAfter;
    std::vector<std::string> delegateCalls;
};

class TabTapTest : public TabBarControllerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TabTapTest, ATapAsksTheDelegateSelectsAndTellsIt) {
    const TapCase& row = GetParam();
    tabs->setSelectedIndex(row.selectedBefore);
    delegate->refused = row.refused;
    takeEvents();

    tabs->tapTab(row.tapped);
    EXPECT_EQ(tabs->selectedIndex(), row.selectedAfter);
    Events delegateCalls;
    // Only delegate events contain "select", so lifecycle events drop out before the comparison.
    for (auto& event : takeEvents()) {
        if (event.find("select") != std::string::npos) delegateCalls.push_back(event);
    }
    EXPECT_EQ(delegateCalls, row.delegateCalls);
}

// A tap on the selected tab still asks and tells the delegate; a refusal keeps the selection and
// skips didSelect; index 4 of four tabs never reaches the delegate.
INSTANTIATE_TEST_SUITE_P(
    Taps, TabTapTest,
    ::testing::Values(TapCase{"AnotherTab", 0, 2, "", 2, {"should select T2", "did select T2 at 2"}},
                      TapCase{"TheSelectedTab", 2, 2, "", 2, {"should select T2", "did select T2 at 2"}},
                      TapCase{"ARefusedTab", 0, 3, "T3", 0, {"should select T3"}},
                      TapCase{"NoTabThere", 1, 4, "", 1, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The fourth button's centre, converted to window coordinates, must hit that button and select tab
// 3 as a user tap would, through the delegate.
TEST_F(TabBarControllerTest, ATapOnTheBarsButtonIsTheUsersTap) {
    const auto& button = tabs->tabBar().itemButtons()[3];
    Point centre = button->convertPointToView(button->bounds().center(), nullptr);
    EXPECT_EQ(tap(*window, centre), button);
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    EXPECT_THAT(*events, ::testing::Contains("did select T3 at 3"));
}

// Tapping tab 0 while it is already selected leaves its stack with only the root after 0.35 s of
// loop time.
TEST_F(TabBarControllerTest, ATapOnTheSelectedStackPopsItToItsRoot) {
    auto stack = ViewController::make<NavigationController>(recorder("root"));
    tabs->setViewControllers({stack, recorder("other")});
    stack->pushViewController(recorder("page"), false);
    tabs->tapTab(0);
    RunLoop::main().advance(0.35);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// An unselected title takes Color::white(0.57); a selected one takes the item's Selected
// attributes, or the bar's tint when it has none. A badge value shows the badge label, and nullopt
// hides it.
TEST_F(TabBarControllerTest, TheBarShowsEachItemInItsState) {
    auto& item = tabs->viewControllers()[1]->tabBarItem();
    item.setTitle("发现");
    TextAttributes green;
    green.foregroundColor = Color::rgb8(21, 207, 100);
    item.setTitleTextAttributes(green, ControlState::Selected);
    item.setBadgeValue("3");
    const auto& button = tabs->tabBar().itemButtons()[1];
    EXPECT_EQ(button->titleLabel().text(), "发现");
    EXPECT_EQ(button->titleLabel().textColor(), Color::white(0.57));
    EXPECT_FALSE(button->badgeLabel().isHidden());
    EXPECT_EQ(button->badgeLabel().text(), "3");

    tabs->setSelectedIndex(1);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->titleLabel().textColor(), Color::rgb8(21, 207, 100));
    // Without attributes of its own, a selected title takes the bar's tint.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->tabBar().itemButtons()[0]->titleLabel().textColor(), tabs->tabBar().tintColor());
    item.setBadgeValue(std::nullopt);
    EXPECT_TRUE(button->badgeLabel().isHidden());
}

// In the 375 by 667 window the bar is 49 high along the bottom, and four buttons split 375
// equally, so the third starts at 375 / 2 and is 375 / 4 wide. A child's view still covers the
// whole window, bar included.
TEST_F(TabBarControllerTest, TheBarSitsAtTheBottomInEqualButtons) {
    EXPECT_EQ(tabs->tabBar().frame(), Rect(0, 667 - 49, 375, 49));
    const auto& buttons = tabs->tabBar().itemButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[2]->frame(), Rect(375.0 / 2, 0, 375.0 / 4, 49));
    EXPECT_EQ(tabs->viewControllers()[0]->view()->frame(), Rect(0, 0, 375, 667));
}

// Selected T2 moves from index 2 to index 1 and stays selected; a list without it falls back to
// index 0, and the removed child loses its parent.
TEST_F(TabBarControllerTest, ReplacingTheChildrenKeepsTheSelectedOneWhereItStays) {
    auto kept = tabs->viewControllers()[2];
    tabs->setSelectedIndex(2);
    tabs->setViewControllers({recorder("N0"), kept});
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->tabBar().items().size(), 2u);
    tabs->setViewControllers({recorder("M0")});
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(kept->parent(), nullptr);
}

} // namespace
} // namespace platform::test
