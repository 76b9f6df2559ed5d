#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/motion/VelocityTracker.h"

namespace platform {

class Control;
class ScrollView;
class View;

// One finger on the screen, from press to release, played onto a view tree as the
// platform would (the desktop window plays the pointer's presses so). Points are in the
// root's coordinates, times on the main run loop's clock.
//
// The press goes to the view hit there. An enabled control follows the finger at once
// (highlighted while inside; touch-up-inside when released inside). A finger that moves
// further than `slop` along an axis the nearest scroll view above the hit view scrolls
// drags that scroll view instead (the control's touch is cancelled), and the release
// hands the finger's speed on. A finger that moves further than `swipeDistance` without
// dragging is a swipe in its main direction, when a swipe recognizer takes it; one that
// stays within `slop` is a tap (see `touch` in TouchInput.h).
class TouchSession {
public:
    static constexpr double slop = 10;
    static constexpr double swipeDistance = 40;

    TouchSession(View& root, Point point, double time);
    ~TouchSession();
    TouchSession(const TouchSession&) = delete;
    TouchSession& operator=(const TouchSession&) = delete;

    void move(Point point, double time);
    void end(Point point, double time);
    // The press ends without effect (a window losing the pointer).
    void cancel();

    bool isDragging() const { return m_phase == Phase::Dragging; }

private:
    enum class Phase { Pressed, Moved, Dragging, Ended };

    Point localPoint(const View& view, Point point) const;
    bool startDragging(Point point);

    View& m_root;
    Point m_start;
    Point m_last;
    Phase m_phase = Phase::Pressed;
    std::shared_ptr<View> m_hit;
    // An enabled control the press went to, until the finger drags.
    std::shared_ptr<Control> m_control;
    std::weak_ptr<ScrollView> m_scrollView;
    VelocityTracker m_velocity;
};

} // namespace platform
