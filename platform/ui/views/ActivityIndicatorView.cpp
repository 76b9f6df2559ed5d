/*
 * A spinner view whose size depends on its style and whose visibility follows the animating and
 * hidesWhenStopped flags.
 */
#include "platform/ui/views/ActivityIndicatorView.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(Style style) : m_style(style) {
    setFrame({Point{}, sizeThatFits({})});
    setHidden(true);
    setUserInteractionEnabled(false);
}

Color ActivityIndicatorView::color() const {
    return m_style == Style::Gray ? Color::gray() : Color::white();
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // With hiding on, the view shows only while animating; turning hiding off shows a stopped
    // spinner at once.
    setHidden(hides && !m_animating);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return m_style == Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

} // namespace platform
