#pragma once

#include <deque>
#include <utility>

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// The speed of a moving point (a finger, a run of wheel steps) over its last moments, in
// points per second: what a release hands on to the content.
class VelocityTracker {
public:
    // Moves older than this before the last one do not count.
    static constexpr double window = 0.1;

    void add(Point position, double time);
    // Zero with fewer than two positions or no time between them.
    Point velocity() const;

private:
    std::deque<std::pair<double, Point>> m_samples;
};

} // namespace platform
