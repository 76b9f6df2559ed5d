#pragma once

#include "platform/web/WebEngine.h"

namespace platform {

// Stands in for the window that places an engine's view, for tests of an engine that has
// no window (one whose page should come back once it is visible).
class WindowStandIn {
public:
    static void place(WebEngine& engine, const WebViewPlacement& placement) {
        engine.setPlacement(WebEngine::PlacementKey(), placement);
    }
};

} // namespace platform
