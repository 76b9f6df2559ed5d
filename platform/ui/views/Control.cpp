/*
 * Keeps the enabled, selected and highlighted flags and calls stateDidChange only when one of them
 * actually changes. Touches, and the Enter and Space keys, become events that run the matching
 * actions in the order they were added. A disabled control ignores touches and keys.
 */
#include "platform/ui/views/Control.h"

namespace platform {

ControlState Control::state() const {
    unsigned flags = 0;
    if (m_highlighted) flags |= static_cast<unsigned>(ControlState::Highlighted);
    if (!m_enabled) flags |= static_cast<unsigned>(ControlState::Disabled);
    if (m_selected) flags |= static_cast<unsigned>(ControlState::Selected);
    return static_cast<ControlState>(flags);
}

void Control::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Disabling also drops the highlight, with one stateDidChange for both changes.
    if (!enabled) m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    stateDidChange();
}

void Control::addAction(ControlEvent event, Action action) {
    // Empty actions are dropped, so sendActions never calls one.
    if (action) m_actions.emplace_back(event, std::move(action));
}

void Control::sendActions(ControlEvent event) {
    auto keepAlive = weak_from_this().lock(); // an action may remove the control from its tree
    auto actions = m_actions; // and may add or remove actions
    for (auto& [actionEvent, action] : actions) {
        if (actionEvent == event) action();
    }
}

void Control::touchesBegan(Point) {
    if (!m_enabled) return;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(Point point) {
    if (!m_enabled) return;
    // While a touch moves, the highlight follows whether the point is inside the bounds.
    setHighlighted(pointInside(point));
}

void Control::touchesEnded(Point point) {
    if (!m_enabled) return;
    setHighlighted(false);
    sendActions(pointInside(point) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled() {
    if (!m_enabled) return;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

bool Control::keyPressed(Key key) {
    // Other keys return false and send nothing. A handled key sends TouchUpInside with no
    // TouchDown and no highlight.
    if (!m_enabled || (key != Key::Enter && key != Key::Space)) return false;
    sendActions(ControlEvent::TouchUpInside);
    return true;
}

} // namespace platform
