#pragma once

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// Where a web view and its page stand in their window, for a backend that shows the page
// in a widget of its own (the desktop's). Read from the laid-out tree
// (WebEngineView::placement) and given to the engine by the window showing it.
struct WebViewPlacement {
    // The web view's frame in the window's coordinates.
    Rect frameInWindow;
    // The page's rectangle: the web view's frame, moved down (or right) while its scroll
    // view is pulled past the page's top (or left) edge.
    Rect pageFrame;
    // The part of the page the window shows: clipped by the web view, by its ancestors
    // that clip and by the window. Empty when nothing of it shows (not in a window, or it
    // or an ancestor hidden or transparent).
    Rect visibleFrame;
    // Something of the page shows.
    bool visible = false;
    // The web view's alpha times its ancestors'.
    double alpha = 1;
    // Whether the page shows its scroll bars, as its scroll view shows its indicators.
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;

    bool operator==(const WebViewPlacement&) const = default;
};

} // namespace platform
