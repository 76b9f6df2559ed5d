#pragma once

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// How a view's content (an image) is placed in its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` is drawn in `bounds` (it may stick out of the bounds).
Rect contentRect(ContentMode mode, Size contentSize, const Rect& bounds);

} // namespace platform
