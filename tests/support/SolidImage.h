#pragma once

#include <memory>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/ImageContext.h"

namespace parvela::test {

// An image of one colour all over, at scale 1.
inline std::shared_ptr<platform::Image> solidImage(platform::Size size, const platform::Color& color) {
    platform::ImageContext context(size, platform::Opacity::Transparent, 1);
    context.fillRect({platform::Point{}, size}, color);
    return context.image();
}

} // namespace parvela::test
