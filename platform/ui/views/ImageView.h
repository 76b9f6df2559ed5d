#pragma once

#include <memory>

#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/View.h"

namespace platform {

// Shows an image placed by the view's content mode. Takes no touches by default.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // Sized to the image.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); }
    // Where the image is drawn in the bounds; empty without an image.
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;

private:
    std::shared_ptr<Image> m_image;
};

} // namespace platform
