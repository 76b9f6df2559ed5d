#include "platform/web/testing/SimulatedCookieJar.h"

namespace platform {

void SimulatedCookieJar::setCookies(const Url& url, const std::map<std::string, std::string>& cookies) {
    if (cookies.empty()) return;
    auto& jar = m_cookiesByHost[url.host().value_or("")];
    for (const auto& [name, value] : cookies) jar[name] = value;
}

std::optional<std::string> SimulatedCookieJar::cookieHeader(const Url& url) const {
    auto found = m_cookiesByHost.find(url.host().value_or(""));
    if (found == m_cookiesByHost.end() || found->second.empty()) return std::nullopt;
    std::string header;
    for (const auto& [name, value] : found->second) {
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    return header;
}

} // namespace platform
