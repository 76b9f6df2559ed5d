#include "core/categories/ImageQSActionSheet.h"

#include "platform/ui/drawing/ImageContext.h"

namespace ImageQSActionSheet {

std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color, platform::Size size) {
    if (!(size.width > 0 && size.height > 0)) return nullptr;
    platform::ImageContext context(size, platform::Opacity::Transparent, 1);
    context.fillRect({0, 0, size.width, size.height}, color);
    return context.image();
}

} // namespace ImageQSActionSheet
