/*
 * Drives a shown AlertCard through its show and hide animations, button taps and background taps.
 * The main run loop is stepped by hand so that points inside the 0.3 second animations can be
 * inspected. The fixture builds a three-button card whose handlers append their action titles to
 * ran, in a 375 x 667 view that stands in as the window. show() presents the card at offset 200
 * and runs the animation to its end. Taps go through tap() on the window, so they are hit-tested
 * against the overlay, the card and the window's own recognizers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/components/AlertCard.h"
#include "platform/components/AlertOverlay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/motion/TapGestureRecognizer.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/ui/controllers/Window.h"

namespace platform {
namespace {

// A window with three-button card; every handler records the title it ran with.
class AlertCardPresentation : public testing::Test {
protected:
    // Animations and hides only move on when a test advances this loop.
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<View> window = std::make_shared<View>(Rect{0, 0, 375, 667});
    std::shared_ptr<AlertCard> card = std::make_shared<AlertCard>("title", "message");
    std::vector<std::string> ran;

    void SetUp() override {
        for (const char* title : {"first", "second", "third"}) {
            // Each handler records the title of the action it ran for, so ran shows which buttons
            // acted and how often.
            card->addAction(AlertAction::make(title, AlertActionStyle::Default,
                                              [this](const AlertAction& action) { ran.push_back(action.title()); }));
        }
    }
    void show(AlertBackgroundTap backgroundTap = AlertBackgroundTap::Ignored) {
        card->show(*window, 200, backgroundTap);
        loop.advance(0.3);
    }
    // Converts the view's bounds with a null target view and takes the centre, giving the point
    // that tap() on the window needs to hit that view.
    Point centreInWindow(const View& view) const { return view.convertRectToView(view.bounds(), nullptr).center(); }
    // True only while the card still has an overlay and that overlay is still a subview of the
    // test window.
    bool overlayInWindow() const {
        auto overlay = card->overlay();
        return overlay && overlay->superview() == window.get();
    }
};

// Straight after show(), the overlay is the topmost subview covering the window, fully
// transparent, and the card is at a tenth of its size. At 0.15 seconds both follow the ease-in-out
// curve at 0.5, with the scale given by 0.1 + 0.9 * half. At 0.3 the overlay is opaque, the
// transform is identity and no animation remains.
TEST_F(AlertCardPresentation, OverlayFadesInWhileTheCardGrows) {
    card->show(*window, 200, AlertBackgroundTap::Ignored);
    auto overlay = card->overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(window->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), window->bounds());
    EXPECT_EQ(overlay->dimmingView().frame(), window->bounds());
    EXPECT_EQ(overlay->dimmingView().backgroundColor(), Color::black().withAlpha(0.4));
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(card->transform(), AffineTransform::scale(0.1, 0.1));

    loop.advance(0.15);
    double half = animationCurveValue(AnimationCurve::EaseInOut, 0.5);
    EXPECT_NEAR(overlay->alpha(), half, 1e-9);
    EXPECT_NEAR(card->transform().a, 0.1 + 0.9 * half, 1e-9);
    EXPECT_NEAR(card->frame().width(), 280 * (0.1 + 0.9 * half), 1e-9);
    EXPECT_NEAR(card->frame().midX(), 187.5, 1e-9); // grows about its centre

    loop.advance(0.15);
    EXPECT_EQ(overlay->alpha(), 1);
    EXPECT_TRUE(card->transform().isIdentity());
    EXPECT_FALSE(overlay->hasAnimations());
    EXPECT_TRUE(card->isShown());
}

// hide() clears isShown at once, but the card stays presented until the reverse animation ends. At
// 0.29 seconds the overlay is still in the window. At 0.30 it has been removed, and since nothing
// else holds it, it is destroyed, as the weak pointer shows.
TEST_F(AlertCardPresentation, HideShrinksTheCardWhileTheOverlayFadesThenRemovesIt) {
    show();
    std::weak_ptr<AlertOverlay> overlay = card->overlay();
    card->hide();
    EXPECT_FALSE(card->isShown());
    EXPECT_TRUE(card->isPresented());

    loop.advance(0.15);
    double half = animationCurveValue(AnimationCurve::EaseInOut, 0.5);
    EXPECT_NEAR(overlay.lock()->alpha(), 1 - half, 1e-9);
    EXPECT_NEAR(card->transform().a, 1 - 0.9 * half, 1e-9);
    EXPECT_TRUE(overlayInWindow());

    loop.advance(0.14);
    EXPECT_TRUE(overlayInWindow());
    loop.advance(0.01);
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_TRUE(overlay.expired());
    EXPECT_FALSE(card->isPresented());
}

// The fourth action is added after showing, so layoutIfNeeded must place its button, and move the
// others, before any centre is measured.
TEST_F(AlertCardPresentation, ButtonTapHidesAndRunsItsHandlerOnceWhileTheCardFades) {
    show();
    bool shownWhenRun = true;
    bool inWindowWhenRun = false;
    card->addAction(AlertAction::make("fourth", AlertActionStyle::Cancel, [&](const AlertAction&) {
        shownWhenRun = card->isShown();
        inWindowWhenRun = overlayInWindow();
    }));
    card->layoutIfNeeded();
    Point second = centreInWindow(*card->buttons()[1]);

    // The first tap hides the card and runs the second handler once. The taps at 0 and 0.1 seconds
    // into the fade do nothing, and the overlay stays until the 0.3 mark.
    tap(*window, second);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    tap(*window, second); // fading: the button no longer acts
    loop.advance(0.1);
    tap(*window, second);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_TRUE(overlayInWindow());
    loop.advance(0.2);
    EXPECT_FALSE(card->isPresented());
    EXPECT_TRUE(window->subviews().empty());

    // The handler runs after the hide has begun and before the overlay goes.
    card->show(*window, 200, AlertBackgroundTap::Ignored);
    // The same card can be shown again once its hide has fully ended.
    loop.advance(0.3);
    tap(*window, centreInWindow(*card->buttons()[3]));
    EXPECT_FALSE(shownWhenRun);
    EXPECT_TRUE(inWindowWhenRun);
}

// Whether a tap on the dimmed area closes the card under a given AlertBackgroundTap setting.
struct BackgroundTapCase {
    const char* name;
    AlertBackgroundTap backgroundTap;
    bool closes;
};

class AlertCardBackgroundTap : public AlertCardPresentation, public testing::WithParamInterface<BackgroundTapCase> {};

// The tap at (10, 10) lies above and to the left of the card, whose top left is at (47.5, 200), so
// it lands on the dimming view. The 0.3 second advance lets a hide finish if one began.
TEST_P(AlertCardBackgroundTap, DimmedAreaClosesOnlyWhereSwitchedOnAndRunsNoHandler) {
    bool windowTapped = false;
    // A recognizer on the window itself shows whether the tap got through the overlay.
    window->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { windowTapped = true; }));
    show(GetParam().backgroundTap);

    tap(*window, {10, 10});
    loop.advance(0.3);
    EXPECT_EQ(card->isPresented(), !GetParam().closes);
    EXPECT_EQ(window->subviews().empty(), GetParam().closes);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(windowTapped); // the alert takes the tap either way
}

INSTANTIATE_TEST_SUITE_P(Cases, AlertCardBackgroundTap,
                         testing::Values(BackgroundTapCase{"on", AlertBackgroundTap::Dismisses, true},
                                         BackgroundTapCase{"off", AlertBackgroundTap::Ignored, false}),
                         [](const testing::TestParamInfo<BackgroundTapCase>& param) {
                             return std::string(param.param.name);
                         });

// Even with Dismisses on, these taps leave the card shown and reach neither the window nor a
// handler. One hits the title; the other is 2 points inside the card's bottom left, below the
// buttons, which end 15 above the bottom.
TEST_F(AlertCardPresentation, TapOnTheCardBesideItsButtonsDoesNothing) {
    bool windowTapped = false;
    window->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { windowTapped = true; }));
    show(AlertBackgroundTap::Dismisses);
    tap(*window, centreInWindow(card->titleLabel()));
    tap(*window, {card->frame().minX() + 2, card->frame().maxY() - 2});
    loop.advance(0.3);
    EXPECT_TRUE(card->isShown());
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(windowTapped);
}

// Calling show() while shown, or right after hide() while the fade runs, keeps the same overlay
// and adds no second one, even with another offset and background setting.
TEST_F(AlertCardPresentation, ShowingAgainWhileShownOrHidingDoesNothing) {
    show();
    auto overlay = card->overlay();
    card->show(*window, 0, AlertBackgroundTap::Dismisses);
    EXPECT_EQ(card->overlay(), overlay);
    card->hide();
    card->show(*window, 0, AlertBackgroundTap::Dismisses);
    EXPECT_EQ(card->overlay(), overlay);
    EXPECT_EQ(window->subviews().size(), 1u);
}

// The test drops its own pointer to the card right after showing. The presentation keeps the card
// alive, and with it the handler's captured pointer, until the hide started by the button tap has
// finished.
TEST_F(AlertCardPresentation, WindowHoldsTheCardAndItsHandlersUntilTheHideEnds) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldByHandler = held;
    auto alone = std::make_shared<AlertCard>("title", std::nullopt);
    alone->addAction(AlertAction::make("ok", AlertActionStyle::Default, [held](const AlertAction&) {}));
    held.reset();
    std::weak_ptr<AlertCard> weakCard = alone;
    alone->show(*window, 0, AlertBackgroundTap::Ignored);
    alone.reset();
    loop.advance(0.3);
    ASSERT_FALSE(weakCard.expired());
    EXPECT_FALSE(heldByHandler.expired());

    tap(*window, centreInWindow(*weakCard.lock()->buttons()[0]));
    loop.advance(0.3);
    EXPECT_TRUE(weakCard.expired());
    EXPECT_TRUE(heldByHandler.expired());
}

// With no windows, showInWindow returns false and presents nothing. With two, it uses the first
// one created, not the one made key.
TEST_F(AlertCardPresentation, ShowInWindowUsesTheApplicationsFirstWindow) {
    EXPECT_FALSE(card->showInWindow(0, AlertBackgroundTap::Ignored));
    EXPECT_FALSE(card->isPresented());

    auto first = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto second = std::make_shared<Window>(Rect{0, 0, 375, 667});
    second->makeKeyAndVisible();
    EXPECT_TRUE(card->showInWindow(0, AlertBackgroundTap::Ignored));
    EXPECT_EQ(card->overlay()->superview(), first.get());
    EXPECT_EQ(card->overlay()->window(), first.get());
}

} // namespace
} // namespace platform
