#include "core/categories/AlertCardCommon.h"

#include "platform/foundation/Log.h"

namespace AlertCardCommon {
namespace {

constexpr platform::Color outlineColor = platform::Color::rgb8(0x67, 0x67, 0x67);

// The outlined look: a grey border on white, with the given title colour.
void outline(platform::Button& button, const platform::Color& titleColor) {
    button.setTitleColor(titleColor, platform::ControlState::Normal);
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(outlineColor);
    button.setBackgroundColor(platform::Color::white());
}

} // namespace

void cancleButtonWithBorder(platform::AlertCard& card, unsigned long style, const platform::Color& titleColor) {
    switch (style) {
    case 0: platform::NSLog("默认"); break;
    case 1: {
        const auto& buttons = card.buttons();
        if (!buttons.empty() && buttons.back()->titleForState(platform::ControlState::Normal) == "取消") {
            outline(*buttons.back(), titleColor);
        }
        break;
    }
    case 2: platform::NSLog("确认"); break;
    default: break;
    }
}

void buttonTitleColorWithBtn(platform::AlertCard& /*card*/, platform::Button& button, std::optional<platform::Color> color,
                             double /*borderWidth*/, const std::string& /*borderColor*/,
                             std::optional<platform::Color> backgroundColor) {
    outline(button, color && backgroundColor ? *backgroundColor : platform::Color::white());
}

} // namespace AlertCardCommon
