/*
 * Follows one finger from down to up and decides what it means. An enabled control hit at the
 * start gets began, moved and ended touches. Once the finger leaves the slop radius, a move mainly
 * along an axis that the nearest enabled scroll view scrolls becomes a scroll gesture and cancels
 * the control. Without a control, a touch that stayed inside the radius is replayed through
 * touch(), and one that moved without dragging becomes a swipe when long enough. After Ended,
 * every call does nothing, and destruction cancels a session still running.
 */
#include "platform/ui/views/TouchSession.h"

#include <cmath>

#include "platform/ui/views/Control.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TouchInput.h"

namespace platform {
namespace {

std::shared_ptr<ScrollView> nearestScrollView(View* view) {
    for (; view; view = view->superview()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(view); scrollView && scrollView->isScrollEnabled()) {
            // The scroll view is found through raw superview pointers; shared_from_this gives a
            // shared pointer to it, which the session keeps weakly.
            return std::static_pointer_cast<ScrollView>(scrollView->shared_from_this());
        }
    }
    return nullptr;
}

} // namespace

TouchSession::TouchSession(View& root, Point point, double time) : m_root(root), m_start(point), m_last(point) {
    m_velocity.add(point, time);
    m_hit = root.hitTest(point);
    // With nothing hit, move and end return at once.
    if (!m_hit) return;
    m_scrollView = nearestScrollView(m_hit.get());
    auto control = std::dynamic_pointer_cast<Control>(m_hit);
    if (control && control->isEnabled()) {
        m_control = control;
        m_control->touchesBegan(localPoint(*m_control, point));
    }
}

TouchSession::~TouchSession() { cancel(); }

Point TouchSession::localPoint(const View& view, Point point) const { return view.convertPointFromView(point, &m_root); }

bool TouchSession::startDragging(Point point) {
    auto scrollView = m_scrollView.lock();
    if (!scrollView) return false;
    Point moved = point - m_start;
    // Ties go vertical: a move of (10, 10) asks whether the scroll view scrolls vertically.
    bool vertical = std::abs(moved.y) >= std::abs(moved.x);
    // A move along an axis the scroll view cannot scroll is no drag, and the touch goes on as a
    // plain move.
    if (vertical ? !scrollView->scrollsVertically() : !scrollView->scrollsHorizontally()) return false;
    // Clearing m_control means the control never receives an end for this touch.
    if (auto control = std::exchange(m_control, nullptr)) control->touchesCancelled();
    m_phase = Phase::Dragging;
    scrollView->beginDragging();
    // The whole move since the start is applied at once, so the distance within the slop is not
    // lost.
    scrollView->dragBy(moved);
    return true;
}

void TouchSession::move(Point point, double time) {
    if (!m_hit || m_phase == Phase::Ended) return;
    m_velocity.add(point, time);
    // m_last is updated before any branch, so the next drag step starts from this point.
    Point step = point - m_last;
    m_last = point;
    if (m_phase == Phase::Dragging) {
        if (auto scrollView = m_scrollView.lock()) scrollView->dragBy(step);
        return;
    }
    Point moved = point - m_start;
    // Only the first move past the slop decides; in the Moved phase later moves go to the control.
    if (m_phase == Phase::Pressed && std::hypot(moved.x, moved.y) > slop) {
        if (startDragging(point)) return;
        m_phase = Phase::Moved;
    }
    if (m_control) m_control->touchesMoved(localPoint(*m_control, point));
}

void TouchSession::end(Point point, double time) {
    if (!m_hit || m_phase == Phase::Ended) return;
    move(point, time);
    // Ended is set before any callback, so a reentrant end or cancel does nothing.
    Phase phase = std::exchange(m_phase, Phase::Ended);
    if (phase == Phase::Dragging) {
        // The content moves against the finger.
        if (auto scrollView = m_scrollView.lock()) scrollView->endDragging(m_velocity.velocity() * -1);
        return;
    }
    if (auto control = std::exchange(m_control, nullptr)) {
        control->touchesEnded(localPoint(*control, point));
        return;
    }
    if (phase == Phase::Pressed) {
        // No enabled control took the touch and it stayed inside the slop, so touch() replays it
        // and may run a tap recognizer.
        platform::touch(m_root, m_start, point);
        return;
    }
    Point moved = point - m_start;
    // A move past the slop but shorter than swipeDistance does nothing.
    if (std::hypot(moved.x, moved.y) < swipeDistance) return;
    swipe(*m_hit, directionOf(moved));
}

void TouchSession::cancel() {
    // Exchanging the phase first makes cancel run once, and the destructor after end does nothing.
    Phase phase = std::exchange(m_phase, Phase::Ended);
    if (phase == Phase::Ended) return;
    if (auto control = std::exchange(m_control, nullptr)) control->touchesCancelled();
    if (phase == Phase::Dragging) {
        // A drag cancelled midway is released with zero velocity, so the content settles on the
        // nearest page or within its edges.
        if (auto scrollView = m_scrollView.lock()) scrollView->endDragging({});
    }
}

} // namespace platform
