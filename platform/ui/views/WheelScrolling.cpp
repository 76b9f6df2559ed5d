/*
 * Turns a run of wheel or touchpad steps into one drag of a scroll view: scroll starts the run
 * with beginDragging and feeds dragBy. release ends the run with endDragging; it is reached from
 * stop, from the pause timer, or from a step to another scroll view.
 */
#include "platform/ui/views/WheelScrolling.h"

#include "platform/ui/views/ScrollView.h"

namespace platform {

void WheelScrolling::scroll(ScrollView& scrollView, Point delta, double time) {
    auto current = m_scrollView.lock();
    if (current.get() != &scrollView) {
        if (current) release({});
        // A step to a scroll view with scrolling disabled ends the old run and starts no new one.
        if (!scrollView.isScrollEnabled()) return;
        m_scrollView = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
        m_velocity = VelocityTracker();
        m_travelled = {};
        // A zero sample at the run's start lets the first step's speed be measured.
        m_velocity.add(m_travelled, time);
        scrollView.beginDragging();
    }
    m_travelled = m_travelled + delta;
    m_velocity.add(m_travelled, time);
    // A finger moves against the content.
    scrollView.dragBy(delta * -1);
    // Each step replaces the timer, so the run ends `pause` seconds after its last step, at rest.
    m_pauseTimer = RunLoop::main().scheduleOnce(pause, [this] { release({}); });
}

void WheelScrolling::stop(double time) {
    if (m_scrollView.expired()) return;
    m_velocity.add(m_travelled, time);
    release(m_velocity.velocity());
}

void WheelScrolling::release(Point velocity) {
    m_pauseTimer.end();
    auto scrollView = m_scrollView.lock();
    // The run is forgotten before endDragging, so a step that arrives from inside endDragging
    // starts a new run.
    m_scrollView.reset();
    if (scrollView) scrollView->endDragging(velocity);
}

} // namespace platform
