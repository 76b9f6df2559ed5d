/*
 * Tests KeyboardFocus, which keeps one focused view in a window and lists its focus stops in
 * reading order: reachable controls, plus the view a predicate marks as the page. It handles key
 * presses: Tab, BackTab and arrows move between stops, Space and Enter press the focused control,
 * Back presses the front bar's left button, and Escape goes to a modal view. The fixture builds a
 * window with a page, a navigation bar and two bottom buttons. Tests then add or remove views and
 * modal panels and check that stops and focus follow the tree with no call on KeyboardFocus.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/KeyboardFocus.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarButton.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/Button.h"
#include "tests/support/ViewTree.h"

namespace platform {
namespace {

using parvela::test::addView;

// A stand-in for a page: a view that takes the keyboard itself.
class Page : public View {
public:
    using View::View;
};

// Predicate passed to KeyboardFocus to tell which view is the page; here it matches any Page.
bool isPageView(const View& view) { return dynamic_cast<const Page*>(&view) != nullptr; }

// A modal panel with an escape of its own.
class Panel : public View {
public:
    // Marks the panel modal when it is built, so adding it to the window is enough to make
    // KeyboardFocus confine the focus to it.
    explicit Panel(const Rect& frame) : View(frame) { setAccessibilityViewIsModal(true); }
    // Counts each escape and returns true to report it as handled.
    bool accessibilityPerformEscape() override {
        ++escapes;
        return true;
    }
    int escapes = 0;
};

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        // The page spans y 64..618 and the bar y 20..64, and below them both buttons sit in a row
        // at y 620.
        page = addView<Page>(*window, {0, 64, 375, 554});
        bar = addView<NavigationBar>(*window, {0, 20, 375, 44});
        for (double x : {20.0, 200.0}) {
            auto button = addView<Button>(*window, {x, 620, 100, 40});
            // Each button records its own x when pressed, so pressed shows which buttons were
            // pressed and in what order.
            button->addAction(ControlEvent::TouchUpInside, [this, x] { pressed.push_back(x); });
            buttons.push_back(button);
        }
        // KeyboardFocus is built after every view exists, and the page becomes its first focus.
        focus = std::make_unique<KeyboardFocus>(*window, isPageView);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Page> page;
    std::shared_ptr<NavigationBar> bar;
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<double> pressed;
    std::unique_ptr<KeyboardFocus> focus;
};

TEST_F(KeyboardFocusTest, RestsOnThePageAndGoesRoundTheControlsInReadingOrder) {
    EXPECT_EQ(focus->focused(), page);
    auto back = std::make_shared<Button>(Rect{0, 0, 40, 30});
    bar->pushNavigationItem(std::make_shared<NavigationItem>());
    bar->topItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
    // Layout places the bar's left button so that it can be a stop.
    window->layoutIfNeeded();
    // Back (top), the page, then the bottom row from the left; round again.
    std::vector<std::shared_ptr<View>> expected{back, page, buttons[0], buttons[1]};
    EXPECT_EQ(focus->stops(), expected);
    // From the page, Tab goes to the next stop, the left bottom button.
    EXPECT_TRUE(focus->press(Key::Tab));
    EXPECT_EQ(focus->focused(), buttons[0]);
    // Right moves forward one stop here, as Tab does.
    EXPECT_TRUE(focus->press(Key::Right));
    EXPECT_EQ(focus->focused(), buttons[1]);
    // Tab from the last stop wraps round to the first, back.
    EXPECT_TRUE(focus->press(Key::Tab));
    EXPECT_EQ(focus->focused(), back);
    // BackTab from the first stop wraps to the last.
    EXPECT_TRUE(focus->press(Key::BackTab));
    EXPECT_EQ(focus->focused(), buttons[1]);
    EXPECT_TRUE(focus->press(Key::Space));
    // Space presses the focused button, the one at x 200.
    EXPECT_EQ(pressed, std::vector<double>{200});

    // A control covered, hidden or disabled is no stop.
    buttons[1]->setEnabled(false);
    // The white view, added last, spans x 0..100 and y 600..667 and lies over most of the left
    // button at x 20..120, y 620..660. The right button is disabled, so neither bottom button
    // remains a stop.
    addView(*window, {0, 600, 100, 67}, Color::white());
    EXPECT_EQ(focus->stops(), (std::vector<std::shared_ptr<View>>{back, page}));
    // The focus that rested on a control gone from reach goes to the page.
    EXPECT_EQ(focus->focused(), page);
}

TEST_F(KeyboardFocusTest, BackPressesTheFrontBarsLeftButtonOnlyOutsideModalViews) {
    // Back returns false while the top bar has no left button.
    EXPECT_FALSE(focus->press(Key::Back)) << "no Back button";
    int backs = 0;
    auto back = std::make_shared<Button>(Rect{0, 0, 40, 30});
    back->addAction(ControlEvent::TouchUpInside, [&] { ++backs; });
    bar->pushNavigationItem(std::make_shared<NavigationItem>());
    bar->topItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
    window->layoutIfNeeded();
    EXPECT_TRUE(focus->press(Key::Back));
    EXPECT_EQ(backs, 1);

    auto panel = addView<Panel>(*window, window->bounds());
    // With a modal panel over the whole window, Back is reported handled but the bar's button does
    // not fire.
    EXPECT_TRUE(focus->press(Key::Back)) << "a modal view takes every key";
    EXPECT_EQ(backs, 1);
}

TEST_F(KeyboardFocusTest, AModalViewHoldsTheFocusUntilItGoesAndGivesItBack) {
    // Tab from the page puts the focus on the left bottom button.
    focus->press(Key::Tab);
    ASSERT_EQ(focus->focused(), buttons[0]);
    auto panel = addView<Panel>(*window, window->bounds());
    // No stops yet: the panel itself.
    EXPECT_EQ(focus->focused(), panel);
    // Tab and Enter are reported handled, yet nothing under the panel is pressed.
    EXPECT_TRUE(focus->press(Key::Tab));
    EXPECT_TRUE(focus->press(Key::Enter));
    EXPECT_TRUE(pressed.empty());
    auto ok = addView<Button>(*panel, {100, 300, 80, 40});
    auto cancel = addView<Button>(*panel, {200, 300, 80, 40});
    // The focus moves into the panel as soon as its first control is added, without a key press.
    EXPECT_EQ(focus->focused(), ok) << "into the panel's first control once it has one";
    // The stops are the panel's controls only, none from beneath it.
    EXPECT_EQ(focus->stops(), (std::vector<std::shared_ptr<View>>{ok, cancel}));
    focus->press(Key::Tab);
    EXPECT_EQ(focus->focused(), cancel);
    focus->press(Key::Tab);
    // Tab from the panel's last control wraps to its first rather than reaching the window's
    // controls.
    EXPECT_EQ(focus->focused(), ok) << "the focus left the panel";
    // Escape calls the panel's accessibilityPerformEscape.
    EXPECT_TRUE(focus->press(Key::Escape));
    EXPECT_EQ(panel->escapes, 1);

    // A second modal view over the first, and each gives back what it took.
    auto inner = addView<Panel>(*window, {50, 50, 200, 200});
    auto innerButton = addView<Button>(*inner, {10, 10, 50, 30});
    // The inner panel takes the focus to its own control.
    EXPECT_EQ(focus->focused(), innerButton);
    inner->removeFromSuperview();
    // Removing the inner panel returns the focus to where it was in the outer one.
    EXPECT_EQ(focus->focused(), ok);
    panel->removeFromSuperview();
    // Removing the outer panel returns the focus to the button focused before any panel appeared.
    EXPECT_EQ(focus->focused(), buttons[0]);
}

TEST_F(KeyboardFocusTest, TheTabBarsItemsAreStops) {
    auto tabs = ViewController::make<TabBarController>();
    auto first = ViewController::make<ViewController>();
    auto second = ViewController::make<ViewController>();
    first->tabBarItem().setTitle("One");
    second->tabBarItem().setTitle("Two");
    tabs->setViewControllers({first, second});
    // A window of the tab bar alone.
    window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    // The focus is built before the root controller is set, so its stops must follow later changes
    // to the tree.
    focus = std::make_unique<KeyboardFocus>(*window, isPageView);
    window->setRootViewController(tabs);
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> items;
    // Picks out the tab item buttons among the tab bar's subviews by their type.
    for (const auto& view : tabs->tabBar().subviews()) {
        if (dynamic_cast<TabBarButton*>(view.get())) items.push_back(view);
    }
    ASSERT_EQ(items.size(), 2u);
    auto stops = focus->stops();
    // Each tab item must be among the stops; their order and the other stops are not checked.
    for (const auto& item : items) EXPECT_NE(std::find(stops.begin(), stops.end(), item), stops.end());
    // setFocused moves the focus directly, without a key.
    focus->setFocused(items[1]);
    // Enter on the second tab item selects index 1.
    EXPECT_TRUE(focus->press(Key::Enter));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

TEST(KeyboardFocusNavigationTest, BackPopsAPushedScreen) {
    auto window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto first = ViewController::make<ViewController>();
    auto navigation = ViewController::make<NavigationController>(first);
    window->setRootViewController(navigation);
    // Built with the window alone, with no page predicate.
    KeyboardFocus focus(*window);
    auto second = ViewController::make<ViewController>();
    auto back = std::make_shared<Button>(Rect{0, 0, 40, 30});
    // The action pops without animation, so the top controller has changed by the time press
    // returns.
    back->addAction(ControlEvent::TouchUpInside, [&] { navigation->popViewControllerAnimated(false); });
    second->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
    navigation->pushViewController(second, Animated::No);
    // Layout puts the pushed controller's left button into the bar, where Back can find it.
    window->layoutIfNeeded();
    EXPECT_TRUE(focus.press(Key::Back));
    EXPECT_EQ(navigation->topViewController(), first);
}

} // namespace
} // namespace platform
