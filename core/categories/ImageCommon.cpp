#include "core/categories/ImageCommon.h"

#include <algorithm>

#include "platform/ui/drawing/ImageContext.h"

namespace ImageCommon {

platform::Size resizedWithImg(const std::shared_ptr<platform::Image>& image, double factor) {
    return image ? image->size() * factor : platform::Size{};
}

std::shared_ptr<platform::Image> scaleImageToSize(const platform::Image& receiver, platform::Size size) {
    if (!(size.width > 0 && size.height > 0)) return nullptr;
    platform::ImageContext context(size, platform::Opacity::Transparent, platform::ImageContext::screenScale);
    platform::Size own = receiver.size();
    if (own.width > 0 && own.height > 0) {
        double ratio = std::min(size.width / own.width, size.height / own.height);
        platform::Size drawn = own * ratio;
        context.drawImage(receiver, {(size.width - drawn.width) * 0.5, (size.height - drawn.height) * 0.5,
                                     drawn.width, drawn.height});
    }
    return context.image();
}

std::shared_ptr<platform::Image> scaleImageWithSourceImg(const std::shared_ptr<platform::Image>& image, double factor) {
    if (!image) return nullptr;
    platform::Image bitmap(image->surface(), 1);
    return scaleImageToSize(bitmap, resizedWithImg(image, factor));
}

std::shared_ptr<platform::Image> originalImageNamed(const std::string& name) {
    auto image = platform::Image::named(name);
    return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysOriginal) : nullptr;
}

} // namespace ImageCommon
