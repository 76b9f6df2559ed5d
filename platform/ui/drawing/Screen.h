#pragma once

#include <optional>

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// The display: its bounds in points, its scale (pixels per point) and its current mode in
// pixels. The main screen is 375 × 667 points at scale 2 unless tests or the desktop
// backend configure another.
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return {0, 0, m_size.width, m_size.height}; }
    double scale() const { return m_scale; }
    // The size in pixels: the bounds times the scale unless configured apart (some
    // devices draw at one pixel size and show at another).
    Size currentModeSize() const { return m_modeSize.value_or(m_size * m_scale); }

    void configure(Size pointSize, double scale, std::optional<Size> modePixelSize = std::nullopt);
    // Back to the default screen.
    void reset();

private:
    Screen();
    Size m_size;
    double m_scale = 1;
    std::optional<Size> m_modeSize;
};

} // namespace platform
