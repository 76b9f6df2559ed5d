#include "platform/ui/drawing/Screen.h"

#include "platform/ui/drawing/ImageContext.h"

namespace platform {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Screen::Screen() { reset(); }

void Screen::configure(Size pointSize, double scale, std::optional<Size> modePixelSize) {
    m_size = pointSize;
    m_scale = scale;
    m_modeSize = modePixelSize;
    // Bitmap contexts drawn "at the screen's scale" follow it.
    ImageContext::setMainScreenScale(scale);
}

void Screen::reset() { configure({375, 667}, 2); }

} // namespace platform
