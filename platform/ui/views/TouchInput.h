#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"

namespace platform {

class View;

// User input played onto a view tree (by tests, and by the desktop backend for real
// input). Points are in the root view's coordinates.
//
// A tap goes to the hit view: an enabled control takes it (touch down, then touch up at
// the same point); otherwise the nearest tap recognizer on the hit view or above it runs;
// otherwise the hit view gets the touches. Answers the hit view (null: nothing was hit).
std::shared_ptr<View> tap(View& root, Point point);
// A touch that goes down at `from` and up at `to` (a control fires touch-up-inside only
// when `to` is inside it).
std::shared_ptr<View> touch(View& root, Point from, Point to);
// A swipe over `view`: the nearest enabled swipe recognizer accepting the direction, on
// the view or above it, runs. Answers whether one ran.
bool swipe(View& view, SwipeDirection direction);
// Whether a swipe in the direction over `view` would run a recognizer.
bool takesSwipe(View& view, SwipeDirection direction);
// The main direction of a finger's move.
SwipeDirection directionOf(Point translation);

} // namespace platform
