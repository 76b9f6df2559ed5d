#pragma once

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Screen.h"

// The web view of a screen without a tab bar: from below the navigation bar (y 64) to the
// bottom of the main screen.
inline platform::Rect webViewRectBelowBar() {
    platform::Size screen = platform::Screen::main().bounds().size;
    return {0, 64, screen.width, screen.height - 64};
}
