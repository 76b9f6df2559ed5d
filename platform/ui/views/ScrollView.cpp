/*
 * Scrolls content by moving the origin of the view's bounds, and plays a drag in three steps.
 * beginDragging stops any running offset animation, dragBy moves the offset on the axes that
 * scroll, and endDragging picks a resting offset and animates there. The resting offset comes from
 * paging, from the release velocity, or from springing back inside the edges, and the delegate may
 * change it first. Each event goes to the delegate, then to each observer still alive.
 */
#include "platform/ui/views/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The page an offset comes to rest on: the next one in the direction of the velocity,
// the nearest without one.
double pageTarget(double offset, double velocity, double pageLength, double minimum, double maximum) {
    // A zero or negative page length (empty bounds) cannot page, so the offset is only clamped.
    if (pageLength <= 0) return std::clamp(offset, minimum, maximum);
    double position = offset / pageLength;
    // At position 2.4, a positive velocity gives page 3, a negative one page 2, and none rounds to
    // 2.
    double page = velocity > 0 ? std::floor(position) + 1 : velocity < 0 ? std::ceil(position) - 1 : std::round(position);
    return std::clamp(page * pageLength, minimum, maximum);
}

} // namespace

Observation ScrollView::addObserver(std::weak_ptr<ScrollViewDelegate> observer) { return m_observers.add(std::move(observer)); }

template <typename Call>
void ScrollView::notify(const Call& call) {
    // Each receiver is locked only for the call, so one that was released is skipped.
    if (auto delegate = m_delegate.lock()) call(*delegate);
    m_observers.forEach([&](const std::weak_ptr<ScrollViewDelegate>& entry) {
        if (auto observer = entry.lock()) call(*observer);
    });
}

void ScrollView::setContentOffset(Point offset) { setBounds({offset, bounds().size}); }

void ScrollView::setContentOffset(Point offset, Animated animated) {
    if (animated == Animated::No) return setContentOffset(offset);
    // The completion holds the view weakly and reports only when the view still exists and
    // finished is true.
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(
        0.3, 0, {}, [this, offset]() { setContentOffset(offset); },
        [weak](bool finished) {
            auto view = std::static_pointer_cast<ScrollView>(weak.lock());
            if (finished && view) view->notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*view); });
        });
}

// A top inset of 50 lets the offset y go to -50.
Point ScrollView::minimumContentOffset() const { return {-m_contentInset.left, -m_contentInset.top}; }

Point ScrollView::maximumContentOffset() const {
    Point minimum = minimumContentOffset();
    // When the content fits, the maximum stays at the minimum: content 300 tall in bounds 500 tall
    // gives -200, which is raised to the minimum.
    return {std::max(minimum.x, m_contentSize.width + m_contentInset.right - bounds().width()),
            std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - bounds().height())};
}

Point ScrollView::clamped(Point offset) const {
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::boundsDidChange(const Rect& oldBounds) {
    // Only a change of origin is reported as a scroll; a change of size alone is not.
    if (oldBounds.origin != bounds().origin) notify([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

void ScrollView::beginDragging() {
    if (!m_scrollEnabled || m_dragging) return;
    // A touch stops the content where it is.
    if (isAnimating(AnimatedProperty::Bounds)) setContentOffset(contentOffset());
    m_decelerating = false;
    m_dragging = true;
    notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
}

void ScrollView::dragBy(Point fingerTranslation) {
    if (!m_dragging) return;
    Point offset = contentOffset();
    Point moved = offset - fingerTranslation;
    // An axis that does not scroll keeps its offset, so a diagonal drag on vertical-only content
    // moves only y.
    if (scrollsHorizontally()) offset.x = moved.x;
    if (scrollsVertically()) offset.y = moved.y;
    // With bouncing, the offset may pass the edges here and is brought back on release.
    if (!m_bounces) offset = clamped(offset);
    setContentOffset(offset);
}

Point ScrollView::restingOffset(Point offset, Point velocity) const {
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    if (m_pagingEnabled) {
        return {pageTarget(offset.x, velocity.x, bounds().width(), minimum.x, maximum.x),
                pageTarget(offset.y, velocity.y, bounds().height(), minimum.y, maximum.y)};
    }
    // Free scrolling glides on for about half a second's worth of the release velocity.
    return clamped(offset + velocity * 0.5);
}

void ScrollView::endDragging(Point velocity) {
    if (!m_dragging) return;
    m_dragging = false;
    // Velocity on an axis that does not scroll is dropped, so that axis neither pages nor glides.
    if (!scrollsHorizontally()) velocity.x = 0;
    if (!scrollsVertically()) velocity.y = 0;
    Point released = contentOffset();
    Point target = restingOffset(released, velocity);
    // The delegate gets the target by reference and may replace it before deceleration is decided.
    notify([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, velocity, target); });
    bool springsBack = clamped(released) != released;
    // A target equal to the release point means no motion; for example, releasing exactly on a
    // page with no velocity ends here.
    bool willDecelerate = target != released;
    notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, willDecelerate); });
    if (!willDecelerate) return;
    // The delegate may have changed the insets on release (a pull-to-refresh header does):
    // springing back goes to the edges as they are now.
    if (springsBack && !m_pagingEnabled) target = clamped(released);

    // The flag is set before the call, so a beginDragging from the delegate, which clears it, is
    // caught just below.
    m_decelerating = true;
    notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    if (!m_decelerating) return; // the delegate stopped it
    std::weak_ptr<View> weak = weak_from_this();
    // Paging and springing back take 0.3 s, and a free glide takes 0.5 s.
    double duration = m_pagingEnabled || springsBack ? pagingDuration : decelerationDuration;
    View::animate(
        duration, 0, {AnimationCurve::EaseOut}, [this, target]() { setContentOffset(target); },
        [weak](bool finished) {
            auto view = std::static_pointer_cast<ScrollView>(weak.lock());
            // A drag that began meanwhile clears m_decelerating, so a superseded motion does not
            // report didEndDecelerating.
            if (!finished || !view || !view->m_decelerating) return;
            view->m_decelerating = false;
            view->notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*view); });
        });
}

void ScrollView::drag(Point fingerTranslation, Point releaseVelocity) {
    // All three steps run at once, so the offset jumps by the whole translation in one step.
    beginDragging();
    dragBy(fingerTranslation);
    endDragging(releaseVelocity);
}

void ScrollView::fling(Point velocity) {
    beginDragging();
    // A velocity x of 600 becomes a finger translation of -10, which raises the offset by 10.
    dragBy(velocity * (-1.0 / 60));
    endDragging(velocity);
}

int ScrollView::currentHorizontalPage() const {
    double width = bounds().width();
    // Offset 250 in bounds 100 wide gives page 3, because lround rounds halves away from zero; a
    // zero width answers 0.
    return width > 0 ? static_cast<int>(std::lround(contentOffset().x / width)) : 0;
}

} // namespace platform
