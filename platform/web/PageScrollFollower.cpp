#include "platform/web/PageScrollFollower.h"

#include <algorithm>

#include "platform/web/WebEngine.h"

namespace platform {

void PageScrollFollower::pageDidScroll(Point offset, Size contentSize) {
    m_pageOffset = offset;
    m_scrollView.setContentSize(contentSize);
    // A gesture moving the scroll view leads; the page follows it (scrollViewDidScroll).
    if (m_scrollView.isDragging() || m_scrollView.isDecelerating()) return;
    Point current = m_scrollView.contentOffset();
    Point target = offset;
    if (offset.x <= 0 && current.x < 0) target.x = current.x;
    if (offset.y <= 0 && current.y < 0) target.y = current.y;
    if (target == current) return;
    // Its own report comes back through scrollViewDidScroll as the offset the page has.
    m_scrollView.setContentOffset(target);
}

Point PageScrollFollower::pageOrigin() const {
    Point offset = m_scrollView.contentOffset();
    return {std::max(0.0, -offset.x), std::max(0.0, -offset.y)};
}

void PageScrollFollower::scrollViewDidScroll(ScrollView& scrollView) {
    // Past the top or left edge the page rests at that edge.
    Point wanted{std::max(0.0, scrollView.contentOffset().x), std::max(0.0, scrollView.contentOffset().y)};
    if (wanted == m_pageOffset) return;
    m_pageOffset = wanted;
    m_engine.scrollPageTo(wanted);
}

} // namespace platform
