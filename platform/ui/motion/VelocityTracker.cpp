/*
 * Keeps timed positions in a deque and estimates velocity from the oldest kept sample to the
 * newest.
 */
#include "platform/ui/motion/VelocityTracker.h"

namespace platform {

void VelocityTracker::add(Point position, double time) {
    m_samples.emplace_back(time, position);
    while (m_samples.size() > 2 && m_samples.front().first < time - window) m_samples.pop_front();
}

Point VelocityTracker::velocity() const {
    if (m_samples.size() < 2) return {};
    const auto& [firstTime, first] = m_samples.front();
    const auto& [lastTime, last] = m_samples.back();
    double elapsed = lastTime - firstTime;
    if (elapsed <= 0) return {};
    return (last - first) * (1 / elapsed);
}

} // namespace platform
