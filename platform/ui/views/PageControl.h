#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/views/Control.h"
#include "platform/ui/drawing/Image.h"

namespace platform {

// A row of dots, one per page, centred in the bounds, the current page's dot marked.
// Dots are coloured circles, or the given images. A tap on the left or right half moves
// one page back or forward and sends ValueChanged.
class PageControl : public Control {
public:
    static constexpr double dotDiameter = 7;
    static constexpr double dotSpacing = 9;
    static constexpr double preferredHeight = 37;

    using Control::Control;

    // Its pages are turned by the keys of the view that pages (an intro, a sheet's grid).
    bool canBecomeFocused() const override { return false; }

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    // Kept within 0 to numberOfPages - 1.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    void setHidesForSinglePage(bool hides) { m_hidesForSinglePage = hides; }
    // Whether the dots are shown: pages exist and not a single one that hides.
    bool showsIndicators() const;

    Color pageIndicatorTintColor() const { return m_pageTint.value_or(Color::white(1, 0.3)); }
    void setPageIndicatorTintColor(std::optional<Color> color) { m_pageTint = color; }
    Color currentPageIndicatorTintColor() const { return m_currentTint.value_or(Color::white()); }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { m_currentTint = color; }
    // Image dots: when set, drawn instead of the coloured circles.
    const std::shared_ptr<Image>& pageIndicatorImage() const { return m_pageImage; }
    void setPageIndicatorImage(std::shared_ptr<Image> image) { m_pageImage = std::move(image); }
    const std::shared_ptr<Image>& currentPageIndicatorImage() const { return m_currentImage; }
    void setCurrentPageIndicatorImage(std::shared_ptr<Image> image) { m_currentImage = std::move(image); }

    // What the dot of a page shows.
    struct Indicator {
        Rect frame; // in the control's bounds
        std::shared_ptr<Image> image; // null: a circle of `color`
        Color color;
    };
    std::vector<Indicator> indicators() const;
    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(m_numberOfPages); }

    void touchesEnded(Point point) override;

private:
    Size dotSize() const;

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    std::optional<Color> m_pageTint;
    std::optional<Color> m_currentTint;
    std::shared_ptr<Image> m_pageImage;
    std::shared_ptr<Image> m_currentImage;
};

} // namespace platform
