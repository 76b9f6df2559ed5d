/*
 * Tests view property animation driven by the main run loop's clock. View::animate records the
 * values set inside its block as targets, and each loop.advance moves the clock so that properties
 * pass through in-between values. Completion handlers receive true when an animation runs to its
 * end and false when it is cut short. The fixture shares one view and a completions vector that
 * every handler from record() appends to, so each test can check the finished flags in the order
 * the handlers ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/View.h"

namespace platform {
namespace {

// A linear curve makes in-between values exact fractions: a quarter of the duration gives a
// quarter of the change.
constexpr AnimationOptions linear{AnimationCurve::Linear};

class Animation : public testing::Test {
protected:
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::vector<bool> completions;
    // The lambda captures this, so it may only run while the fixture is alive; each call appends
    // its finished flag.
    AnimationCompletion record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(Animation, PropertiesPassThroughTheirInBetweenValuesOnTheClock) {
    view->setBackgroundColor(Color::black());
    // The arguments are the duration in seconds, the delay, the curve options, the block of
    // changes and the completion.
    View::animate(
        1.0, 0, linear,
        [&] {
            view->setAlpha(0);
            view->setFrame({100, 0, 200, 100});
            view->setBackgroundColor(Color::white());
        },
        record());
    // The old values hold until the clock moves.
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(view->frame(), Rect(0, 0, 100, 100));
    EXPECT_TRUE(view->isAnimating(AnimatedProperty::Alpha));

    // A quarter into a one-second linear run, alpha is 1 - 0.25 = 0.75, the frame's x is 0 + 0.25
    // * 100 = 25, and black is a quarter of the way to white.
    loop.advance(0.25);
    EXPECT_NEAR(view->alpha(), 0.75, 1e-9);
    EXPECT_TRUE(nearlyEqual(view->frame(), Rect{25, 0, 125, 100}, 1e-9));
    EXPECT_TRUE(view->backgroundColor().isClose(Color::white(0.25)));
    EXPECT_TRUE(completions.empty());

    // 0.25 + 0.75 reaches the full duration, so the end values hold exactly and the completion has
    // already run with true.
    loop.advance(0.75);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), Rect(100, 0, 200, 100));
    EXPECT_EQ(view->backgroundColor(), Color::white());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(view->hasAnimations());
}

TEST_F(Animation, DelayHoldsTheStartAndEasingStaysWithinTheEnds) {
    // With default options the curve is not linear, so the loop below checks only that alpha never
    // rises and never drops below zero.
    View::animate(0.5, 0.5, {}, [&] { view->setAlpha(0); }, record());
    // Advancing by exactly the half-second delay still leaves the start value in place.
    loop.advance(0.5);
    EXPECT_EQ(view->alpha(), 1);
    double previous = 1;
    for (int step = 0; step < 5; ++step) {
        loop.advance(0.1); // five tenths add up to a hair under a half
        EXPECT_LE(view->alpha(), previous);
        EXPECT_GE(view->alpha(), 0);
        previous = view->alpha();
    }
    // The test expects the exact end value and a true completion even though the five summed steps
    // fall just short of the duration.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animation, ReplacedAnimationCompletesUnfinishedAndTheNewOneStartsWhereItWas) {
    View::animate(1.0, 0, linear, [&] { view->setAlpha(0); }, record());
    loop.advance(0.5);
    // The new animation starts from the value shown mid-way, 0.5, rather than from the target 0.
    View::animate(1.0, 0, linear, [&] { view->setAlpha(1); }, record());
    EXPECT_NEAR(view->alpha(), 0.5, 1e-9);
    // The false completion of the replaced animation is only delivered once the loop runs its due
    // work.
    loop.runDue();
    EXPECT_EQ(completions, std::vector<bool>{false});
    loop.advance(0.5);
    // The new animation runs from 0.5 to 1 over one second, so at half time alpha is 0.5 + 0.5 *
    // 0.5 = 0.75.
    EXPECT_NEAR(view->alpha(), 0.75, 1e-9);
    loop.advance(0.5);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ((completions), (std::vector<bool>{false, true}));
}

TEST_F(Animation, AnotherPropertyDoesNotReplace) {
    View::animate(1.0, 0, linear, [&] { view->setAlpha(0); }, record());
    // This animates a different property on the same view, so both animations run to the end and
    // both report true.
    View::animate(1.0, 0, linear, [&] { view->setCenter({0, 0}); }, record());
    loop.advance(1.0);
    EXPECT_EQ((completions), (std::vector<bool>{true, true}));
}

TEST_F(Animation, DirectSetStopsTheAnimationOfThatProperty) {
    View::animate(1.0, 0, linear, [&] { view->setAlpha(0); }, record());
    loop.advance(0.5);
    // A plain set in the middle of an animation ends it with false, and the value set stays after
    // the clock moves on.
    view->setAlpha(0.9);
    loop.advance(1.0);
    EXPECT_EQ(view->alpha(), 0.9);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(Animation, RemovedAnimationsStopWhereTheyStand) {
    View::animate(1.0, 0, linear, [&] { view->setAlpha(0); }, record());
    loop.advance(0.5);
    // Removal freezes alpha at the value shown at that moment, 0.5, and reports false.
    view->removeAllAnimations();
    loop.advance(1.0);
    EXPECT_NEAR(view->alpha(), 0.5, 1e-9);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(Animation, ZeroDurationAppliesAtOnceAndCompletesOnTheNextTurn) {
    // This overload takes only the duration, the block and the completion.
    View::animate(0, [&] { view->setAlpha(0.3); }, record());
    EXPECT_EQ(view->alpha(), 0.3);
    EXPECT_TRUE(completions.empty());
    // Even with nothing to animate, the completion waits for the next loop turn.
    loop.runDue();
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animation, BlockWithoutChangesStillCompletes) {
    View::animate(1.0, [] {}, record());
    loop.runDue();
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animation, FrameAnimationCarriesAutoresizingChildren) {
    auto child = std::make_shared<View>(Rect{0, 0, 100, 10});
    child->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view->addSubview(child);
    // The parent grows from 100 to 300 wide, so halfway through the flexible child is 100 + 0.5 *
    // 200 = 200 wide.
    View::animate(1.0, 0, linear, [&] { view->setFrame({0, 0, 300, 100}); });
    EXPECT_EQ(child->frame().width(), 100);
    loop.advance(0.5);
    EXPECT_NEAR(child->frame().width(), 200, 1e-9);
    loop.advance(0.5);
    EXPECT_EQ(child->frame().width(), 300);
}

TEST_F(Animation, ScaleTransformGrowsFromAFraction) {
    view->setTransform(AffineTransform::scale(0.1, 0.1));
    // The scale goes from 0.1 to 1 over 0.3 s, so at 0.15 s it is 0.1 + 0.5 * 0.9 = 0.55, and the
    // frame is 100 * 0.55 = 55 wide.
    View::animate(0.3, 0, linear, [&] { view->setTransform(AffineTransform::identity()); }, record());
    loop.advance(0.15);
    EXPECT_NEAR(view->transform().a, 0.55, 1e-9);
    EXPECT_NEAR(view->frame().width(), 55, 1e-9);
    loop.advance(0.15);
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(Animation, ViewGoneMidwayStillCompletes) {
    View::animate(1.0, [&] { view->setAlpha(0); }, record());
    // Dropping the fixture's reference does not cancel the animation; its completion still reports
    // true.
    view.reset();
    loop.advance(1.0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animation, ChangesWithoutAnimationInsideABlockHappenAtOnceAndLeaveTheBlockToFinish) {
    auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
    View::animate(
        1.0, 0, linear,
        [&] {
            view->setFrame({50, 0, 100, 100});
            // The nested change applies at once and is not animated, but the block still completes
            // because of the frame change.
            View::performWithoutAnimation([&] { other->setAlpha(0.25); });
        },
        record());
    EXPECT_EQ(other->alpha(), 0.25);
    EXPECT_FALSE(other->isAnimating(AnimatedProperty::Alpha));
    other->setAlpha(0.5); // a later direct change takes nothing from the block
    loop.advance(1.0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

} // namespace
} // namespace platform
