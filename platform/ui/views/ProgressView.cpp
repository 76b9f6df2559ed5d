/*
 * Shows progress as two subviews: a track that stretches with the view, and a bar whose frame is
 * the progress share of the bounds' width. The bar's frame is set directly or through an
 * animation, and layout resets it unless its bounds animation is running. Both colours are applied
 * again whenever an override, the tint colour or the layout changes.
 */
#include "platform/ui/views/ProgressView.h"

#include <algorithm>

namespace platform {

ProgressView::ProgressView(const Rect& frame)
    : View(frame), m_track(std::make_shared<View>(bounds())), m_bar(std::make_shared<View>()) {
    setUserInteractionEnabled(false);
    m_track->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_track);
    addSubview(m_bar);
    refreshColors();
}

// With bounds 200 wide and progress 0.3, the bar is 60 wide and as tall as the view.
Rect ProgressView::barFrame() const { return {0, 0, bounds().width() * m_progress, bounds().height()}; }

void ProgressView::setProgress(double progress, Animated animation) {
    const bool animated = animation == Animated::Yes;
    // Out-of-range values are clamped: 1.5 fills the bar and -1 empties it.
    m_progress = std::clamp(progress, 0.0, 1.0);
    Rect target = barFrame();
    if (animated) {
        // The animation block captures the bar's shared pointer and the target frame, not this
        // view.
        View::animate(animationDuration, [bar = m_bar, target]() { bar->setFrame(target); });
    } else {
        m_bar->setFrame(target);
    }
}

void ProgressView::setProgressTintColor(std::optional<Color> color) {
    m_progressTint = color;
    refreshColors();
}

void ProgressView::setTrackTintColor(std::optional<Color> color) {
    m_trackTint = color;
    refreshColors();
}

void ProgressView::refreshColors() {
    m_track->setBackgroundColor(trackTintColor());
    m_bar->setBackgroundColor(progressTintColor());
}

void ProgressView::layoutSubviews() {
    // A running fill animation already heads for the progress; a size change does not.
    if (!m_bar->isAnimating(AnimatedProperty::Bounds)) m_bar->setFrame(barFrame());
    refreshColors();
}

} // namespace platform
