/*
 * Keeps a page count and a current page held within range, and turns them into the frames, images
 * and colours of a centred row of dots. A tap on either half steps the page by one and sends
 * ValueChanged. Every dot gets a slot the size of the larger of the two dot kinds, so the row's
 * width depends only on the page count, while the current dot may be smaller or larger than the
 * others.
 */
#include "platform/ui/views/PageControl.h"

#include <algorithm>

namespace platform {

void PageControl::setNumberOfPages(int pages) {
    m_numberOfPages = std::max(0, pages);
    // Re-clamps the current page to the new count: with 5 pages on page 4, setting 3 pages moves
    // it to 2.
    setCurrentPage(m_currentPage);
}

// With no pages the range is 0 to 0, so the current page is then 0.
void PageControl::setCurrentPage(int page) { m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1)); }

bool PageControl::showsIndicators() const {
    return m_numberOfPages > 1 || (m_numberOfPages == 1 && !m_hidesForSinglePage);
}

// The slot of each dot: large enough for both kinds of dot.
Size PageControl::dotSize() const {
    // Each dimension takes the larger of the two kinds, and a kind without an image counts as a
    // circle of dotDiameter.
    Size size;
    for (const auto& image : {m_pageImage, m_currentImage}) {
        Size dot = image ? image->size() : Size{dotDiameter, dotDiameter};
        size = {std::max(size.width, dot.width), std::max(size.height, dot.height)};
    }
    return size;
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    Size dot = dotSize();
    // For 3 pages of 7-point dots: 3 × 7 + 2 × 9 = 39 points wide, and the height is never below
    // 37.
    double width = pages > 0 ? pages * dot.width + (pages - 1) * dotSpacing : 0;
    return {width, std::max(preferredHeight, dot.height)};
}

std::vector<PageControl::Indicator> PageControl::indicators() const {
    std::vector<Indicator> result;
    if (!showsIndicators()) return result;
    Size dot = dotSize();
    double rowWidth = sizeForNumberOfPages(m_numberOfPages).width;
    // In bounds from 0 to 100 wide, a 39-point row starts at 50 - 19.5 = 30.5.
    double left = bounds().midX() - rowWidth / 2;
    for (int page = 0; page < m_numberOfPages; ++page) {
        bool current = page == m_currentPage;
        const auto& image = current ? m_currentImage : m_pageImage;
        Size size = image ? image->size() : Size{dotDiameter, dotDiameter};
        double slotLeft = left + page * (dot.width + dotSpacing);
        // Each dot is centred horizontally in its slot and vertically on the bounds' middle.
        Rect frame{slotLeft + (dot.width - size.width) / 2, bounds().midY() - size.height / 2, size.width, size.height};
        result.push_back({frame, image, current ? currentPageIndicatorTintColor() : pageIndicatorTintColor()});
    }
    return result;
}

void PageControl::touchesEnded(Point point) {
    Control::touchesEnded(point);
    if (!isEnabled() || !pointInside(point) || m_numberOfPages == 0) return;
    // The side of the middle picks the direction; on the first or last page the clamp keeps the
    // page, and the early return below sends nothing.
    int page = point.x < bounds().midX() ? m_currentPage - 1 : m_currentPage + 1;
    page = std::clamp(page, 0, m_numberOfPages - 1);
    if (page == m_currentPage) return;
    m_currentPage = page;
    sendActions(ControlEvent::ValueChanged);
}

} // namespace platform
