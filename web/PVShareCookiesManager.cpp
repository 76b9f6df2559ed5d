#include "web/PVShareCookiesManager.h"

const std::shared_ptr<PVShareCookiesManager>& PVShareCookiesManager::shareCookies() {
    static const std::shared_ptr<PVShareCookiesManager> instance = std::make_shared<PVShareCookiesManager>();
    return instance;
}

PVShareCookiesManager::PVShareCookiesManager()
    : m_wkWebViewCookies(std::make_shared<platform::WKWebViewConfiguration>()),
      m_wkProcessPoll(std::make_shared<platform::WKProcessPool>()) {
    m_wkWebViewCookies->setProcessPool(m_wkProcessPoll);
}
