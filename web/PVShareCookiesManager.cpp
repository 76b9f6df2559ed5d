#include "web/PVShareCookiesManager.h"

#include "platform/foundation/ProcessState.h"

const std::shared_ptr<PVShareCookiesManager>& PVShareCookiesManager::shareCookies() {
    static const std::shared_ptr<PVShareCookiesManager> instance = std::make_shared<PVShareCookiesManager>();
    // The same instance, with a new pool and configuration: a fresh start lets go of the
    // engine context the old pool held.
    [[maybe_unused]] static const bool resets = platform::ProcessState::onReset([] { *instance = PVShareCookiesManager(); });
    return instance;
}

PVShareCookiesManager::PVShareCookiesManager()
    : m_wkWebViewCookies(std::make_shared<platform::WKWebViewConfiguration>()),
      m_wkProcessPoll(std::make_shared<platform::WKProcessPool>()) {
    m_wkWebViewCookies->setProcessPool(m_wkProcessPoll);
}
