#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/motion/VelocityTracker.h"

namespace platform {

class ScrollView;

// The wheel and the touchpad on scroll views (the desktop window's): a run of scroll
// steps on one scroll view drags it as a finger would, past its edges too where it
// bounces (so a pull past the top drives pull-to-refresh). The run is released when the
// touchpad says the fingers lifted (with the speed they had), when the steps pause for
// `pause` (at rest: a wheel's notches carry no speed), or when another scroll view gets a
// step.
class WheelScrolling {
public:
    static constexpr double pause = 0.15;
    // Content points per notch of a wheel.
    static constexpr double notch = 40;

    WheelScrolling() = default;
    WheelScrolling(const WheelScrolling&) = delete;
    WheelScrolling& operator=(const WheelScrolling&) = delete;

    // Moves the content by `delta` points (positive: to see further down or right).
    void scroll(ScrollView& scrollView, Point delta, double time);
    // The touchpad's fingers lifted: the run ends with their speed.
    void stop(double time);
    // The scroll view of the run in progress, if any.
    std::shared_ptr<ScrollView> scrollView() const { return m_scrollView.lock(); }

private:
    void release(Point velocity);

    std::weak_ptr<ScrollView> m_scrollView;
    // Where the content would be had every step moved it in full: the speed's measure.
    Point m_travelled;
    VelocityTracker m_velocity;
    Observation m_pauseTimer;
};

} // namespace platform
