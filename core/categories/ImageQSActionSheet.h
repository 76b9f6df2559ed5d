#pragma once

#include <memory>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Image.h"

// Solid images for the action sheet's button backgrounds.
namespace ImageQSActionSheet {

// An image of exactly `size` at scale 1, not opaque, filled with the colour. An empty
// size gives an image of no pixels, which is no image: nullptr.
std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color, platform::Size size);

} // namespace ImageQSActionSheet
