#pragma once

#include "platform/foundation/Observation.h"
#include "platform/ui/views/ScrollViewDelegate.h"
#include "platform/ui/views/View.h"

namespace platform {

// A view whose content scrolls: the content offset is the origin of its bounds. The
// user's gestures are played by drag() and fling(); the motion after a release runs on
// the main run loop's clock.
//
// Delegate order of a gesture: willBeginDragging, didScroll (when the offset moved),
// willEndDragging, didEndDragging(willDecelerate); and when it decelerates:
// willBeginDecelerating, didScroll at each step, didEndDecelerating.
class ScrollView : public View {
public:
    // A scroll view clips its content to its bounds, as the platform's does: what lies
    // outside the offset's window (a pull-to-refresh header above the top) is not seen.
    explicit ScrollView(const Rect& frame = {}) : View(frame) { setClipsToBounds(true); }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: moves there over 0.3 s, then scrollViewDidEndScrollingAnimation.
    void setContentOffset(Point offset, Animated animated);
    const Size& contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset) { m_contentInset = inset; }
    // The offsets at which the content rests: from -inset to content size + inset - bounds.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    // Whether the vertical axis still follows a drag (and bounces back) when its content fits.
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }

    // Held weakly, as every delegate (see docs/architecture.md).
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Others that follow the scrolling besides the delegate (a pull-to-refresh header on
    // the scroll view): each gets the delegate's calls, after the delegate, while its
    // Observation lasts. Not owned: one that is gone is skipped.
    [[nodiscard]] Observation addObserver(std::weak_ptr<ScrollViewDelegate> observer);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Seconds the content takes to come to rest after a release.
    static constexpr double pagingDuration = 0.3;
    static constexpr double decelerationDuration = 0.5;

    // A finger drag: the content follows the finger (a finger moving left by 100 raises
    // the offset by 100) on the axes that scroll; past the edges only when it bounces.
    // Released with `releaseVelocity` (offset points per second), it then comes to rest:
    // on a page when paging, within the edges, or where the velocity carries it.
    void drag(Point fingerTranslation, Point releaseVelocity = {});
    // A quick flick: a short drag (a sixtieth of a second of the motion) released at
    // `velocity` (offset points per second: positive x shows content further right).
    void fling(Point velocity);
    // The gesture's steps one by one, for tests of what happens in between.
    void beginDragging();
    void dragBy(Point fingerTranslation);
    void endDragging(Point velocity);

    // Whether a drag along the axis moves the content: it is larger than the view, or
    // (vertically) the axis always bounces.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // Paging: the page the offset shows (by the bounds' width and height), rounded.
    int currentHorizontalPage() const;

protected:
    void boundsDidChange(const Rect& oldBounds) override;

private:
    Point restingOffset(Point offset, Point velocity) const;
    Point clamped(Point offset) const;
    // Tells the delegate, then each observer still alive.
    template <typename Call>
    void notify(const Call& call);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_scrollsToTop = true;
    bool m_alwaysBounceVertical = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    ObserverList<std::weak_ptr<ScrollViewDelegate>> m_observers;
};

} // namespace platform
