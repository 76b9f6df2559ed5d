#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Url.h"

namespace platform {

// The simulated engines' cookies, by host: what the pages set, sent back on each request
// to the same host.
class SimulatedCookieJar {
public:
    void setCookies(const Url& url, const std::map<std::string, std::string>& cookies);
    // The "Cookie" header text for the URL's host ("a=1; b=2"), or none.
    std::optional<std::string> cookieHeader(const Url& url) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_cookiesByHost;
};

} // namespace platform
