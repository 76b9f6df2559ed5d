#include "platform/ui/drawing/Screen.h"

#include "platform/foundation/ProcessState.h"

namespace platform {

Screen& Screen::main() {
    static Screen screen;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { screen.reset(); });
    return screen;
}

Screen::Screen() { reset(); }

void Screen::configure(Size pointSize, double scale, std::optional<Size> modePixelSize) {
    m_size = pointSize;
    // The one source of the scale: everything drawn "at the screen's scale" reads it here.
    m_scale = scale > 0 ? scale : 1;
    m_modeSize = modePixelSize;
}

void Screen::reset() { configure({375, 667}, 2); }

} // namespace platform
