#include "core/categories/TabBarItemCommon.h"

#include "core/categories/ColorFlat.h"
#include "core/categories/ImageCommon.h"
#include "platform/ui/drawing/Image.h"

namespace TabBarItemCommon {

void itemBackgroundImgAndFontColorWithitem(platform::TabBarItem& item, const std::string& normalImage,
                                           const std::string& selectedImage, std::string_view fontColorHexCode) {
    item.setImage(platform::Image::named(normalImage));
    item.setSelectedImage(ImageCommon::originalImageNamed(selectedImage));
    platform::TextAttributes selectedTitle;
    selectedTitle.foregroundColor = ColorFlat::colorWithHexCode(fontColorHexCode);
    item.setTitleTextAttributes(selectedTitle, platform::ControlState::Selected);
}

} // namespace TabBarItemCommon
