/*
 * Sets the two back-button images, one per control state. Each image is loaded unchanged and
 * reported to `sourceImage` when one is given. It is then scaled to the size resizedWithImg
 * computes at 0.8.
 */
#include "screens/PVLoginBackButton.h"

#include "core/categories/ImageCommon.h"
#include "platform/ui/views/Button.h"

void layoutLoginBackButtonImages(platform::Button& button,
                                 const std::function<void(const std::shared_ptr<platform::Image>&)>& sourceImage) {
    for (auto [name, state] : {std::pair{"Back", platform::ControlState::Normal},
                               std::pair{"Back_hover", platform::ControlState::Highlighted}}) {
        auto image = ImageCommon::originalImageNamed(name);
        if (sourceImage) sourceImage(image);
        platform::Size size = ImageCommon::resizedWithImg(image, 0.8);
        // A missing image clears that state's image instead of being scaled.
        button.setImage(image ? ImageCommon::scaleImageToSize(*image, size) : nullptr, state);
    }
}
