/*
 * Image views take no touches and report their image's size, or zero without an image, as their
 * natural size.
 */
#include "platform/ui/views/ImageView.h"

namespace platform {

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect{Point{}, image ? image->size() : Size{}}), m_image(std::move(image)) {
    setUserInteractionEnabled(false);
}

Rect ImageView::imageRect() const {
    if (!m_image) return {};
    return contentRect(contentMode(), m_image->size(), bounds());
}

Size ImageView::sizeThatFits(Size) const { return m_image ? m_image->size() : Size{}; }

} // namespace platform
