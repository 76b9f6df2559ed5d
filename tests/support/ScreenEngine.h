#pragma once

#include "platform/web/WebEngineView.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "web/PVWebViewBaseController.h"

namespace parvela::test {

// The simulated engine behind a web screen's view, whichever of the two web views the
// screen shows.
inline platform::SimulatedWebEngine& engineOf(PVWebViewBaseController& screen) {
    auto* view = dynamic_cast<platform::WebEngineView*>(screen.webView()->providerView().get());
    return *platform::SimulatedWebEngine::of(view->engine());
}

} // namespace parvela::test
