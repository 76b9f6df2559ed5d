/*
 * Tests how NavigationBar shows its top NavigationItem. The bar lays out the item's side views,
 * title label and title view in its 320 × 44 frame, fades animated side items in on the main run
 * loop's clock, and stops following an item once it leaves. Changes made to a pushed item reach
 * the bar with no call on the bar.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"

namespace platform {
namespace {

// A side item wrapping a plain view of the given width and a height of 24.
std::shared_ptr<BarButtonItem> itemOfWidth(double width) {
    return std::make_shared<BarButtonItem>(std::make_shared<View>(Rect(0, 0, width, 24)));
}

class NavigationBarTest : public ::testing::Test {
protected:
    std::shared_ptr<NavigationBar> bar = std::make_shared<NavigationBar>(Rect(0, 20, 320, 44));
    std::shared_ptr<NavigationItem> item = std::make_shared<NavigationItem>("登录");
};

TEST_F(NavigationBarTest, SideItemsSitAtTheEdgesAndTheTitleCentredBetween) {
    bar->pushNavigationItem(item);
    auto back = itemOfWidth(24);
    auto share = itemOfWidth(30);
    item->setLeftBarButtonItem(back);
    item->setRightBarButtonItem(share);

    EXPECT_EQ(bar->leftView(), back->customView());
    // The left item sits 8 points from the left edge, centred vertically: (44 − 24) / 2 = 10.
    EXPECT_EQ(back->customView()->frame(), Rect(8, 10, 24, 24));
    // The right item sits 8 points from the right edge: 320 − 8 − 30 = 282.
    EXPECT_EQ(share->customView()->frame(), Rect(320 - 8 - 30, 10, 30, 24));
    Rect title = bar->titleLabel().frame();
    // The title is centred on the bar's middle, 320 / 2 = 160, even though the side items differ
    // in width.
    EXPECT_DOUBLE_EQ(title.midX(), 160);
    EXPECT_EQ(bar->titleLabel().text(), "登录");

    item->setRightBarButtonItem(nullptr);
    // Clearing the right item removes its view from the bar.
    EXPECT_EQ(share->customView()->superview(), nullptr);
    EXPECT_EQ(bar->rightView(), nullptr);
}

TEST_F(NavigationBarTest, ALongTitleIsNarrowedToClearTheSideItems) {
    bar->pushNavigationItem(item);
    item->setLeftBarButtonItem(itemOfWidth(60));
    item->setTitle("一个很长很长很长很长很长很长很长很长很长很长很长很长的标题");
    Rect title = bar->titleLabel().frame();
    EXPECT_DOUBLE_EQ(title.midX(), 160);
    // The title stays centred yet starts past the left item and its margins, 8 + 60 + 8 = 76, so
    // it is narrowed on both sides.
    EXPECT_GE(title.minX(), 8 + 60 + 8);
}

// A page's title of megabytes is shown as its beginning, which already fills any bar.
TEST_F(NavigationBarTest, ATitleIsShownCutToWhatABarCanShow) {
    bar->pushNavigationItem(item);
    // One non-ASCII character followed by 8 MiB of 'W'.
    const std::string pageTitle = "更" + std::string(8 * 1024 * 1024, 'W');
    item->setTitle(pageTitle);
    ASSERT_TRUE(bar->titleLabel().text());
    const std::string& shown = *bar->titleLabel().text();
    // The shown text is close to maximumTitleBytes long, within three bytes either way, and that
    // length includes the trailing dots.
    EXPECT_LE(shown.size(), NavigationBar::maximumTitleBytes + 3);
    EXPECT_GE(shown.size(), NavigationBar::maximumTitleBytes - 3);
    // Everything before the dots is the title's own opening bytes.
    EXPECT_EQ(shown.substr(0, shown.size() - 3), pageTitle.substr(0, shown.size() - 3));
    EXPECT_TRUE(shown.ends_with("..."));
    // Only the label is cut; the item keeps the whole title.
    EXPECT_EQ(item->title(), pageTitle);
    // Cutting the text does not shrink the label below 100 points.
    EXPECT_GE(bar->titleLabel().frame().width(), 100);
}

TEST_F(NavigationBarTest, ChangesOfTheSideItemsAreRecordedWithTheirAnimation) {
    auto share = itemOfWidth(24);
    item->setRightBarButtonItem(share);
    item->setRightBarButtonItem(nullptr, Animated::Yes);
    item->setLeftBarButtonItem(itemOfWidth(24), Animated::No);
    // The item records every side-item change in call order, even though it was never pushed onto
    // a bar.
    const auto& changes = item->barItemChanges();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].side, NavigationItem::Side::Right);
    EXPECT_EQ(changes[0].item, share);
    // The setter called without an animation argument records a change that is not animated.
    EXPECT_FALSE(changes[0].animated);
    EXPECT_EQ(changes[1].item, nullptr);
    EXPECT_TRUE(changes[1].animated);
    EXPECT_EQ(changes[2].side, NavigationItem::Side::Left);
}

TEST_F(NavigationBarTest, AnAnimatedNewItemFadesInOnTheClock) {
    bar->pushNavigationItem(item);
    auto share = itemOfWidth(24);
    item->setRightBarButtonItem(share, Animated::Yes);
    // An animated new item starts fully transparent.
    EXPECT_EQ(share->customView()->alpha(), 0);
    // Halfway through itemFadeDuration on the main run loop, the alpha lies strictly between 0 and
    // 1, and at the full duration it is 1.
    RunLoop::main().advance(NavigationBar::itemFadeDuration / 2);
    EXPECT_GT(share->customView()->alpha(), 0);
    EXPECT_LT(share->customView()->alpha(), 1);
    RunLoop::main().advance(NavigationBar::itemFadeDuration / 2);
    EXPECT_EQ(share->customView()->alpha(), 1);
}

TEST_F(NavigationBarTest, OnlyTheTopItemIsShownAndAnItemLeavingTheBarNoLongerReachesIt) {
    auto below = std::make_shared<NavigationItem>("below");
    // The last item in the list becomes the top, so the bar shows item's title.
    bar->setItems({below, item});
    below->setTitle("changed below");
    // A change to the item below does not reach the shown title.
    EXPECT_EQ(bar->titleLabel().text(), "登录");
    EXPECT_EQ(bar->popNavigationItemAnimated(), item);
    // Popping returns the removed item and shows the one below with its latest title.
    EXPECT_EQ(bar->titleLabel().text(), "changed below");
    item->setTitle("gone");
    // The popped item's later changes no longer reach the bar.
    EXPECT_EQ(bar->titleLabel().text(), "changed below");
}

// The bar that took an item last shows its changes, even after the one before it is gone.
TEST_F(NavigationBarTest, AnItemTakenByAnotherBarStillReachesItWhenTheFirstBarGoes) {
    bar->pushNavigationItem(item);
    auto other = std::make_shared<NavigationBar>(Rect(0, 20, 320, 44));
    other->pushNavigationItem(item);
    // Destroying the first bar leaves the item still linked to the second bar.
    bar.reset();
    item->setTitle("changed");
    EXPECT_EQ(other->titleLabel().text(), "changed");
}

TEST_F(NavigationBarTest, ATitleViewTakesThePlaceOfTheTitle) {
    bar->pushNavigationItem(item);
    auto logo = std::make_shared<View>(Rect(0, 0, 100, 30));
    item->setTitleView(logo);
    EXPECT_TRUE(bar->titleLabel().isHidden());
    // The title view is centred: (320 − 100) / 2 = 110 and (44 − 30) / 2 = 7.
    EXPECT_EQ(logo->frame(), Rect(110, 7, 100, 30));
    item->setTitleView(nullptr);
    EXPECT_FALSE(bar->titleLabel().isHidden());
    // Clearing the title view removes it from the bar and shows the label again.
    EXPECT_EQ(logo->superview(), nullptr);
}

TEST_F(NavigationBarTest, AnOpaqueBarDrawsItsTintFully) {
    bar->setBarTintColor(Color::rgb8(21, 207, 100));
    // A bar is translucent by default, so its tint is drawn with alpha below 1.
    EXPECT_LT(bar->backgroundColor().a, 1);
    bar->setTranslucent(false);
    EXPECT_EQ(bar->backgroundColor(), Color::rgb8(21, 207, 100));
    TextAttributes white;
    white.foregroundColor = Color::white();
    bar->setTitleTextAttributes(white);
    // The foreground colour in the title attributes becomes the label's text colour.
    EXPECT_EQ(bar->titleLabel().textColor(), Color::white());
}

} // namespace
} // namespace platform
