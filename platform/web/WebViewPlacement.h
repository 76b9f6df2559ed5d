#pragma once

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// Where a web view's page stands in its window, for a backend that shows the page in a
// widget of its own (the desktop's): read from the laid-out tree when wanted, never kept.
struct WebViewPlacement {
    // The page's rectangle in the window's coordinates: the web view's frame, moved down
    // (or right) while its scroll view is pulled past the page's top (or left) edge.
    Rect pageFrame;
    // The part of the page the window shows: clipped by the web view, by its ancestors
    // that clip and by the window. Empty when nothing of it shows (not in a window, or it
    // or an ancestor hidden or transparent).
    Rect visibleFrame;
    // The web view's alpha times its ancestors'.
    double alpha = 1;

    bool isShown() const { return !visibleFrame.isEmpty(); }
    bool operator==(const WebViewPlacement&) const = default;
};

} // namespace platform
