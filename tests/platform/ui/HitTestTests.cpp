/*
 * Tests hit testing and the delivery of taps and swipes on a view tree. Each test builds a root
 * with shared_ptr subviews, changes one of them, and checks which view hitTest, tap or touch
 * reports, or which actions and recognizers ran. A later subview sits in front of an earlier one,
 * so the order of addSubview calls decides overlaps. Views that are hidden, nearly transparent,
 * non-interactive or outside their parent are passed over, and the search falls to what lies
 * behind them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/motion/TapGestureRecognizer.h"
#include "platform/ui/views/TouchInput.h"

namespace platform {
namespace {

// One row of the parameterised hit test: a name that becomes the generated test's suffix, a change
// applied to the front view, and whether the front view must still be the one hit afterwards.
struct HitCase {
    const char* name;
    std::function<void(View& front)> change;
    bool frontIsHit;
};

class HitTestTest : public testing::TestWithParam<HitCase> {};

// Two overlapping siblings: the front one is hit unless it stops taking touches.
TEST_P(HitTestTest, FrontSiblingIsHitUnlessItStopsTakingTouches) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto back = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto front = std::make_shared<View>(Rect{0, 0, 50, 50});
    root->addSubview(back);
    root->addSubview(front);
    // The change is applied after both siblings are in the tree, so it acts on a view that is
    // already under the root.
    GetParam().change(*front);
    // The point (10, 10) lies inside both siblings. Front covers only the top-left 50 × 50, so
    // when front drops out, back, which covers the whole root, is hit.
    EXPECT_EQ(root->hitTest({10, 10}), GetParam().frontIsHit ? front : back) << GetParam().name;
}

// The two alpha rows bracket the cut-off: 0.009 is passed over and 0.02 is still hit, so the
// threshold lies between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestTest,
    testing::Values(HitCase{"plain", [](View&) {}, true},
                    HitCase{"hidden", [](View& v) { v.setHidden(true); }, false},
                    HitCase{"transparent", [](View& v) { v.setAlpha(0.009); }, false},
                    HitCase{"faint", [](View& v) { v.setAlpha(0.02); }, true},
                    HitCase{"non_interactive", [](View& v) { v.setUserInteractionEnabled(false); }, false},
                    HitCase{"moved_away", [](View& v) { v.setFrame({60, 60, 40, 40}); }, false}),
    [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST(HitTest, OrderDecidesAndHiddenParentsHideChildren) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto b = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto inner = std::make_shared<View>(Rect{0, 0, 10, 10});
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(inner);
    // b was added after a, so b sits in front and takes the point, even though a holds inner
    // there.
    EXPECT_EQ(root->hitTest({5, 5}), b);
    root->bringSubviewToFront(a.get());
    // With a moved in front, the search goes into a and returns its deepest subview under the
    // point, inner, rather than a itself.
    EXPECT_EQ(root->hitTest({5, 5}), inner);
    a->setHidden(true);
    // Hiding a also removes inner from the search, so the point falls through to b.
    EXPECT_EQ(root->hitTest({5, 5}), b);
    EXPECT_EQ(root->hitTest({150, 5}), nullptr); // outside the root
}

TEST(HitTest, ChildOutsideItsParentIsNotHit) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto parent = std::make_shared<View>(Rect{0, 0, 20, 20});
    // The frame (30, 30, 20, 20) is in the parent's coordinates and lies wholly beyond the
    // parent's 20 × 20 bounds.
    auto overhanging = std::make_shared<View>(Rect{30, 30, 20, 20});
    root->addSubview(parent);
    parent->addSubview(overhanging);
    // The overhanging child is not found outside its parent's bounds, and the parent does not
    // contain (35, 35), so the root itself is returned.
    EXPECT_EQ(root->hitTest({35, 35}), root);
}

TEST(Tap, ButtonFiresTouchUpInsideOnlyWhenReleasedInside) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
    root->addSubview(button);
    // Both counters are captured by reference, and each action bumps one of them, so the counts
    // show which control events fired.
    int fired = 0, outside = 0;
    button->addAction(ControlEvent::TouchUpInside, [&] { ++fired; });
    button->addAction(ControlEvent::TouchUpOutside, [&] { ++outside; });

    // tap returns the view that took the touch. The button spans x 100..180 and y 100..140, so
    // (140, 120) is inside it, and once released it is no longer highlighted.
    EXPECT_EQ(tap(*root, {140, 120}), button);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(button->isHighlighted());

    tap(*root, {99, 120}); // just outside: the root is hit
    EXPECT_EQ(fired, 1);

    touch(*root, {140, 120}, {300, 400}); // pressed inside, released outside
    EXPECT_EQ(fired, 1);
    // A touch pressed inside and ended outside fires TouchUpOutside and not TouchUpInside.
    EXPECT_EQ(outside, 1);

    button->setEnabled(false);
    // A disabled button fires nothing for a tap inside it.
    tap(*root, {140, 120});
    EXPECT_EQ(fired, 1);
}

TEST(Tap, ButtonTakesTheTapBeforeATapRecognizerAbove) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto button = std::make_shared<Button>(Rect{0, 0, 80, 40});
    auto label = std::make_shared<Label>(Rect{0, 100, 80, 40});
    // Labels take no touches unless told to. Set here, the label is what the tap at (10, 110)
    // hits, and the root's recognizer above it still sees that tap.
    label->setUserInteractionEnabled(true);
    root->addSubview(button);
    root->addSubview(label);
    int buttonTaps = 0, backgroundTaps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&] { ++buttonTaps; });
    // The tap recognizer sits on the root, an ancestor of both the button and the label.
    root->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++backgroundTaps; }));

    tap(*root, {10, 10});
    // The button under the point takes the tap, and the ancestor's recognizer then does not fire.
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(backgroundTaps, 0);
    tap(*root, {10, 110}); // on the label, which has no recognizer of its own
    EXPECT_EQ(backgroundTaps, 1);
}

TEST(Tap, ActionMayRemoveTheButton) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto button = std::make_shared<Button>(Rect{0, 0, 50, 50});
    root->addSubview(button);
    // The action captures only a weak pointer, so it does not keep the button alive. After reset
    // below, the root's subview list is the button's only owner.
    std::weak_ptr<Button> weak = button;
    button->addAction(ControlEvent::TouchUpInside, [weak] { weak.lock()->removeFromSuperview(); });
    // Drops the test's own reference before the tap, so removeFromSuperview inside the action
    // releases the button while it is handling its own touch.
    button.reset();
    tap(*root, {10, 10});
    EXPECT_TRUE(root->subviews().empty());
    // After the tap, the button has been destroyed and no pointer to it remains.
    EXPECT_TRUE(weak.expired());
}

TEST(Swipe, NearestRecognizerOfTheDirectionRuns) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{0, 0, 50, 50});
    root->addSubview(child);
    int lefts = 0, rights = 0;
    // The root recognizes only leftward swipes and the child only rightward ones.
    root->addGestureRecognizer(
        std::make_shared<SwipeGestureRecognizer>(SwipeDirection::Left, [&](GestureRecognizer&) { ++lefts; }));
    child->addGestureRecognizer(
        std::make_shared<SwipeGestureRecognizer>(SwipeDirection::Right, [&](GestureRecognizer&) { ++rights; }));
    // The child has no Left recognizer, so the swipe goes on to the root's recognizer. swipe
    // returns true when some recognizer ran.
    EXPECT_TRUE(swipe(*child, SwipeDirection::Left));
    EXPECT_TRUE(swipe(*child, SwipeDirection::Right));
    // No recognizer for Up exists anywhere on the path, so swipe returns false and neither counter
    // moves.
    EXPECT_FALSE(swipe(*child, SwipeDirection::Up));
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(rights, 1);
}

} // namespace
} // namespace platform
