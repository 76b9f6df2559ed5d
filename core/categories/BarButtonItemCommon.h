#pragma once

#include <memory>
#include <string>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/views/Control.h"

// The pushed page's image bar buttons (Back, Share).
namespace BarButtonItemCommon {

// A bar button item whose custom view is a custom button showing the bundle's images
// `image` and, while highlighted, `highlightImage`, each in its own colours, running
// `action` on touch-up-inside. The button is 24 points high and 0.8 times as wide as
// `image` (0 wide without it), whatever the image's height.
std::shared_ptr<platform::BarButtonItem> layoutBarButtonItemWithImage(const std::string& image,
                                                                      const std::string& highlightImage,
                                                                      platform::Control::Action action);

} // namespace BarButtonItemCommon
