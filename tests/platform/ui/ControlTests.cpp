/*
 * Tests standard controls and a gradient layer. Buttons take per-state values that fall back to
 * Normal and lay out their image and title. Page controls place indicators and respond to taps,
 * and progress bars fill and inherit tint. Activity indicators hide while stopped, gradients
 * default their direction and interpolate colours, and alerts show and dismiss. Views are built
 * directly and driven by setters, the tap helper, or the main run loop for animated changes.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ProgressView.h"
#include "platform/ui/views/TouchInput.h"
#include "tests/support/SolidImage.h"

namespace platform {
namespace {

using parvela::test::solidImage;

TEST(Button, StatesWithoutTheirOwnValuesTakeTheNormalOnes) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 44});
    // Only Normal gets a title, so Highlighted and Selected fall back to it.
    button->setTitle("取消", ControlState::Normal);
    button->setTitleColor(Color::black(), ControlState::Normal);
    button->setTitleColor(Color::gray(), ControlState::Highlighted);
    EXPECT_EQ(button->titleForState(ControlState::Highlighted), "取消");
    EXPECT_EQ(button->titleColorForState(ControlState::Selected), Color::black());
    // A fresh button with no title colour set reports white.
    EXPECT_EQ(std::make_shared<Button>()->currentTitleColor(), Color::white());

    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitleColor(), Color::gray());
    // Changing the highlight pushes the current colour into the title label.
    EXPECT_EQ(button->titleLabel().textColor(), Color::gray());
    button->setHighlighted(false);
    EXPECT_EQ(button->titleLabel().textColor(), Color::black());
    EXPECT_EQ(button->titleLabel().text(), "取消");
}

TEST(Button, BackgroundImagePerStateFillsTheButton) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 44});
    auto white = solidImage({100, 44}, Color::white());
    auto grey = solidImage({100, 44}, Color::white(0.8));
    button->setBackgroundImage(white, ControlState::Normal);
    button->setBackgroundImage(grey, ControlState::Highlighted);
    // Layout makes the background image view cover the whole bounds.
    button->layoutIfNeeded();
    EXPECT_EQ(button->backgroundImageView().image(), white);
    EXPECT_EQ(button->backgroundImageView().frame(), button->bounds());
    button->setHighlighted(true);
    EXPECT_EQ(button->backgroundImageView().image(), grey);
}

TEST(Button, ImageAndTitleStandSideBySideInTheMiddle) {
    auto button = std::make_shared<Button>(Rect{0, 0, 200, 60});
    button->setImage(solidImage({20, 20}, Color::red()), ControlState::Normal);
    button->setTitle("Share", ControlState::Normal);
    button->layoutIfNeeded();
    Rect image = button->imageView().frame();
    Rect title = button->titleLabel().frame();
    EXPECT_EQ(image.size, (Size{20, 20}));
    EXPECT_EQ(image.maxX(), title.minX());
    // Equal space before the image and after the title means the content is centred horizontally;
    // the image centre is 60 / 2 = 30.
    EXPECT_NEAR(image.minX() - 0, 200 - title.maxX(), 1e-9);
    EXPECT_EQ(image.midY(), 30);
    EXPECT_NEAR(title.midY(), 30, 1e-9);
    Size fitting = button->sizeThatFits({});
    // The fitting width is the image width plus the title width with no gap, matching image.maxX
    // == title.minX.
    EXPECT_EQ(fitting.width, 20 + title.width());
}

TEST(PageControl, ImageDotsSitCentredWithTheCurrentPageMarked) {
    auto control = std::make_shared<PageControl>();
    auto dot = solidImage({10, 10}, Color::gray());
    auto selected = solidImage({14, 10}, Color::green());
    control->setPageIndicatorImage(dot);
    control->setCurrentPageIndicatorImage(selected);
    control->setNumberOfPages(3);
    control->sizeToFit();
    // Sizing to fit gives each of the three slots the wider image width, 14, plus two spacings, at
    // the preferred height.
    EXPECT_EQ(control->bounds().size, (Size{3 * 14 + 2 * PageControl::dotSpacing, PageControl::preferredHeight}));

    control->setFrame({0, 0, 320, 37});
    control->setCurrentPage(1);
    auto dots = control->indicators();
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].image, dot);
    EXPECT_EQ(dots[1].image, selected);
    EXPECT_EQ(dots[2].image, dot);
    // The current indicator is centred at 320 / 2 = 160, and each indicator keeps its own image
    // size.
    EXPECT_EQ(dots[1].frame.midX(), 160);
    EXPECT_EQ(dots[1].frame.size, (Size{14, 10}));
    EXPECT_EQ(dots[0].frame.size, (Size{10, 10}));
    EXPECT_NEAR(dots[2].frame.midX() - dots[1].frame.midX(), 14 + PageControl::dotSpacing, 1e-9);
}

TEST(PageControl, PagesClampAndSinglePagesMayHide) {
    auto control = std::make_shared<PageControl>(Rect{0, 0, 100, 37});
    control->setNumberOfPages(2);
    // Setting a page beyond the last clamps it to the count minus one, which is 1; reducing to one
    // page then clamps it to 0.
    control->setCurrentPage(5);
    EXPECT_EQ(control->currentPage(), 1);
    control->setNumberOfPages(1);
    EXPECT_EQ(control->currentPage(), 0);
    EXPECT_TRUE(control->showsIndicators());
    control->setHidesForSinglePage(true);
    // Once hiding for a single page is on, a one-page control lists no indicators; with zero pages
    // showsIndicators is false.
    EXPECT_TRUE(control->indicators().empty());
    control->setNumberOfPages(0);
    EXPECT_FALSE(control->showsIndicators());
}

TEST(PageControl, TapOnASideMovesOnePage) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 37});
    auto control = std::make_shared<PageControl>(Rect{0, 0, 100, 37});
    root->addSubview(control);
    control->setNumberOfPages(3);
    int changes = 0;
    control->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
    // Taps right of the middle move forward and taps left of it move back; the third tap on the
    // last page changes nothing, so 2 + 1 = 3 changes are counted.
    tap(*root, {90, 10});
    tap(*root, {90, 10});
    tap(*root, {90, 10}); // already on the last page
    EXPECT_EQ(control->currentPage(), 2);
    tap(*root, {10, 10});
    EXPECT_EQ(control->currentPage(), 1);
    EXPECT_EQ(changes, 3);
}

TEST(ProgressView, FilledPartFollowsTheProgressAnimatedWhenAsked) {
    auto bar = std::make_shared<ProgressView>(Rect{-40, 64, 320, 3});
    bar->setProgress(0.5);
    // The fill width is progress times bar width, 0.5 * 320 = 160, in the bar's own coordinates,
    // so it starts at 0 despite the frame's x of -40.
    EXPECT_EQ(bar->progressBar().frame(), Rect(0, 0, 160, 3));
    bar->setProgress(1.0, Animated::Yes);
    // The stored progress jumps at once while the fill animates toward it.
    EXPECT_EQ(bar->progress(), 1.0);
    RunLoop::main().advance(ProgressView::animationDuration / 2);
    double halfway = bar->progressBar().frame().width();
    EXPECT_GT(halfway, 160);
    EXPECT_LT(halfway, 320);
    // Advancing by a full duration past the halfway point guarantees the animation has ended.
    RunLoop::main().advance(ProgressView::animationDuration);
    EXPECT_EQ(bar->progressBar().frame().width(), 320);
    // Values above 1 clamp to 1.
    bar->setProgress(7);
    EXPECT_EQ(bar->progress(), 1);
}

TEST(ProgressView, FilledColourIsTheInheritedTintUnlessSet) {
    auto parent = std::make_shared<View>();
    auto bar = std::make_shared<ProgressView>(Rect{0, 0, 100, 2});
    parent->addSubview(bar);
    // With no tint anywhere, the fill is the system blue; a parent tint then applies, and the
    // bar's own progress tint overrides both.
    EXPECT_EQ(bar->progressBar().backgroundColor(), Color::systemBlue());
    parent->setTintColor(Color::rgb8(22, 126, 251));
    EXPECT_EQ(bar->progressBar().backgroundColor(), Color::rgb8(22, 126, 251));
    bar->setProgressTintColor(Color::red());
    EXPECT_EQ(bar->progressBar().backgroundColor(), Color::red());
}

TEST(ActivityIndicator, HiddenWhileStopped) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    // A fresh spinner hides when it is stopped.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

TEST(GradientLayer, ColoursSpreadEvenlyFromTopToBottom) {
    auto view = std::make_shared<View>(Rect{0, -5, 320, 5});
    auto gradient = std::make_shared<GradientLayer>();
    // The layer takes the view's bounds rather than its frame, so it starts at the origin even
    // though the frame's y is -5.
    gradient->setFrame(view->bounds());
    gradient->setColors({Color::white(0.75), Color::white(0.9)});
    view->layer().addSublayer(gradient);
    ASSERT_EQ(view->layer().sublayers().size(), 1u);
    EXPECT_EQ(gradient->superlayer(), &view->layer());
    EXPECT_EQ(gradient->startPoint(), (Point{0.5, 0}));
    EXPECT_EQ(gradient->endPoint(), (Point{0.5, 1}));
    // With no locations set, the effective locations are the two ends, so the midpoint colour is
    // (0.75 + 0.9) / 2 = 0.825.
    EXPECT_EQ(gradient->effectiveLocations(), (std::vector<double>{0, 1}));
    EXPECT_TRUE(gradient->colorAt(0.5).isClose(Color::white(0.825)));
    gradient->removeFromSuperlayer();
    EXPECT_TRUE(view->layer().sublayers().empty());
}

TEST(AlertView, ShownUntilAButtonIsTapped) {
    // Dismisses alerts left by other tests, since visibleAlerts is shared across instances.
    AlertView::dismissAll();
    auto alert = std::make_shared<AlertView>("登录失败", "很抱歉,未检测到相关客户端", "好的");
    std::vector<int> clicked;
    alert->setClickHandler([&](AlertView& shown, int index) {
        EXPECT_FALSE(shown.isVisible()); // gone before the handler runs
        clicked.push_back(index);
    });
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->buttonTitles(), std::vector<std::string>{"好的"});
    // The only button given is the cancel button, at index 0.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    alert->clickButton(alert->cancelButtonIndex());
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    alert->clickButton(0); // no longer shown: nothing
    EXPECT_EQ(clicked.size(), 1u);
}

} // namespace
} // namespace platform
