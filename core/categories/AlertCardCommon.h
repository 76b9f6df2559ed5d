#pragma once

#include <optional>
#include <string>

#include "platform/components/AlertCard.h"

// The system's two restylings of an alert card's buttons.
namespace AlertCardCommon {

// By style (the cancel button is the last one): 1 gives the last button, when it is
// titled "取消", the title colour and an outlined look on white; 0 and 2 only write a log
// line; any other style does nothing.
void cancleButtonWithBorder(platform::AlertCard& card, unsigned long style, const platform::Color& titleColor);

// Gives `button` the outlined look: border 1 point wide in grey 676767 and a white
// background; `borderWidth` and `borderColor` are not read. Its normal title colour
// becomes `backgroundColor`, or white when `color` or `backgroundColor` is absent.
void buttonTitleColorWithBtn(platform::AlertCard& card, platform::Button& button, std::optional<platform::Color> color,
                             double borderWidth, const std::string& borderColor,
                             std::optional<platform::Color> backgroundColor);

} // namespace AlertCardCommon
