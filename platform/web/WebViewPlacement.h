#pragma once

#include "platform/ui/drawing/Geometry.h"

namespace platform {

class View;
class Window;

// Where a web view stands on screen, so that a backend with a widget of its own (the
// desktop's) puts it there. Headless backends only keep it.
struct WebViewPlacement {
    // The web view itself (not owned; valid while it is the engine's owner), for backends
    // that follow its geometry at every redraw.
    const View* view = nullptr;
    // The window the web view is in (not owned), or none.
    Window* window = nullptr;
    // The web view's frame in the window's coordinates.
    Rect frameInWindow;
    // In a window, and neither it nor an ancestor hidden or transparent.
    bool visible = false;

    bool operator==(const WebViewPlacement&) const = default;
};

} // namespace platform
