#include "platform/web/testing/SimulatedWebContext.h"

#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {

void SimulatedWebContext::installBackend(std::shared_ptr<SimulatedSite> site) {
    WebEngineBackend::install([site = std::move(site)] { return std::make_shared<SimulatedWebContext>(site); });
}

void SimulatedWebContext::setCookies(const Url& url, const std::map<std::string, std::string>& cookies) {
    if (cookies.empty()) return;
    auto& jar = m_cookiesByHost[url.host().value_or("")];
    for (const auto& [name, value] : cookies) jar[name] = value;
}

std::optional<std::string> SimulatedWebContext::cookieHeader(const Url& url) const {
    auto found = m_cookiesByHost.find(url.host().value_or(""));
    if (found == m_cookiesByHost.end() || found->second.empty()) return std::nullopt;
    std::string header;
    for (const auto& [name, value] : found->second) {
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    return header;
}

std::shared_ptr<WebEngine> SimulatedWebContext::makeEngineImpl() {
    return std::make_shared<SimulatedWebEngine>(std::static_pointer_cast<SimulatedWebContext>(shared_from_this()));
}

} // namespace platform
