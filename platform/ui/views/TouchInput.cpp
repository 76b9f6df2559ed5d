/*
 * Plays taps, touches and swipes onto a view tree by hit-testing, then searching up from the hit
 * view. A touch on an enabled control, or on a view with no enabled tap recognizer on it or above
 * it, becomes began, moved and ended touches on the hit view in its own coordinates. Otherwise the
 * nearest tap recognizer is made to recognize. Swipes run the nearest enabled swipe recognizer
 * that accepts the direction.
 */
#include "platform/ui/views/TouchInput.h"

#include <cmath>

#include "platform/ui/views/Control.h"
#include "platform/ui/motion/TapGestureRecognizer.h"
#include "platform/ui/views/View.h"

namespace platform {
namespace {

template <typename Recognizer, typename Accepts>
Recognizer* nearestRecognizer(View* view, Accepts accepts) {
    // Looks at the view first, then at each superview in turn, and within a view at its
    // recognizers in order; the first enabled one of the wanted kind that accepts wins.
    for (; view; view = view->superview()) {
        for (auto& recognizer : view->gestureRecognizers()) {
            auto* kind = dynamic_cast<Recognizer*>(recognizer.get());
            if (kind && kind->isEnabled() && accepts(*kind)) return kind;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<View> touch(View& root, Point from, Point to) {
    auto hit = root.hitTest(from);
    if (!hit) return nullptr;
    auto* control = dynamic_cast<Control*>(hit.get());
    // An enabled control takes the touches itself, even when a tap recognizer lies above it.
    if (!control || !control->isEnabled()) {
        if (auto* recognizer = nearestRecognizer<TapGestureRecognizer>(hit.get(), [](auto&) { return true; })) {
            recognizer->recognize();
            return hit;
        }
    }
    // Each point is converted from the root's coordinates to the hit view's.
    hit->touchesBegan(hit->convertPointFromView(from, &root));
    // A move is sent only when the points differ, so a tap gets just a began and an ended touch.
    if (to != from) hit->touchesMoved(hit->convertPointFromView(to, &root));
    hit->touchesEnded(hit->convertPointFromView(to, &root));
    return hit;
}

std::shared_ptr<View> tap(View& root, Point point) { return touch(root, point, point); }

namespace {

SwipeGestureRecognizer* swipeRecognizer(View& view, SwipeDirection direction) {
    return nearestRecognizer<SwipeGestureRecognizer>(
        &view, [direction](const SwipeGestureRecognizer& swipe) { return swipe.accepts(direction); });
}

} // namespace

bool swipe(View& view, SwipeDirection direction) {
    auto* recognizer = swipeRecognizer(view, direction);
    if (!recognizer) return false;
    recognizer->recognize();
    return true;
}

bool takesSwipe(View& view, SwipeDirection direction) { return swipeRecognizer(view, direction) != nullptr; }

SwipeDirection directionOf(Point translation) {
    // Ties go horizontal: (5, -5) is Right, and (0, 0) is Left, since its x is not above 0.
    if (std::abs(translation.x) >= std::abs(translation.y)) {
        return translation.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    }
    return translation.y > 0 ? SwipeDirection::Down : SwipeDirection::Up;
}

} // namespace platform
