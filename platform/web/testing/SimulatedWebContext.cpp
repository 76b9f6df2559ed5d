/*
 * Installs a backend factory that makes a new simulated context on the given site for each call,
 * and makes engines that share this context's site and cookie jar.
 */
#include "platform/web/testing/SimulatedWebContext.h"

#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {

void SimulatedWebContext::installBackend(std::shared_ptr<SimulatedSite> site) {
    WebEngineBackend::install([site = std::move(site)] { return std::make_shared<SimulatedWebContext>(site); });
}

std::shared_ptr<WebEngine> SimulatedWebContext::makeEngineImpl() {
    return std::make_shared<SimulatedWebEngine>(shared_from_this(), m_site, m_cookies);
}

} // namespace platform
