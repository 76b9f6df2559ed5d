#include "core/categories/BarButtonItemCommon.h"

#include "core/categories/ImageCommon.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/drawing/Image.h"

namespace BarButtonItemCommon {

std::shared_ptr<platform::BarButtonItem> layoutBarButtonItemWithImage(const std::string& image,
                                                                      const std::string& highlightImage,
                                                                      platform::Control::Action action) {
    auto normal = ImageCommon::originalImageNamed(image);
    auto button = std::make_shared<platform::Button>();
    button->setBackgroundImage(normal, platform::ControlState::Normal);
    button->setBackgroundImage(ImageCommon::originalImageNamed(highlightImage), platform::ControlState::Highlighted);
    button->setFrame({0, 0, normal ? normal->size().width * 0.8 : 0, 24});
    button->addAction(platform::ControlEvent::TouchUpInside, std::move(action));
    return std::make_shared<platform::BarButtonItem>(button);
}

} // namespace BarButtonItemCommon
