#pragma once

#include <memory>
#include <string>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Image.h"

// Sizing and redrawing of images (the login screens' back button).
namespace ImageCommon {

// The image's size in points times `factor`; no image: zero.
platform::Size resizedWithImg(const std::shared_ptr<platform::Image>& image, double factor);

// A new image of exactly `size` (at the main screen's scale) with `receiver` drawn into it
// aspect-fit and centred; the margins stay transparent. An empty size gives no image.
std::shared_ptr<platform::Image> scaleImageToSize(const platform::Image& receiver, platform::Size size);

// The image's bitmap taken at scale 1, redrawn into the size resizedWithImg gives for the
// image and the factor. No image gives none.
std::shared_ptr<platform::Image> scaleImageWithSourceImg(const std::shared_ptr<platform::Image>& image, double factor);

// The bundle's image of that name drawn in its own colours, never tinted (the tab items'
// selected images, the bar buttons); none for a name without an image.
std::shared_ptr<platform::Image> originalImageNamed(const std::string& name);

} // namespace ImageCommon
