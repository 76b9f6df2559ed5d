#pragma once

#include <string>
#include <string_view>

#include "platform/ui/controllers/TabBarItem.h"

// The look of the tab bar's items.
namespace TabBarItemCommon {

// The item shows the bundle's image `normalImage` (tinted by the bar as usual) and, while
// selected, `selectedImage` in its own colours, with the selected title in the colour of
// the hexadecimal code. The normal title's colour stays the bar's.
void itemBackgroundImgAndFontColorWithitem(platform::TabBarItem& item, const std::string& normalImage,
                                           const std::string& selectedImage, std::string_view fontColorHexCode);

} // namespace TabBarItemCommon
