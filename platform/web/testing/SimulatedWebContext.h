#pragma once

#include <memory>
#include <string>

#include "platform/web/testing/SimulatedCookieJar.h"
#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/WebEngineContext.h"

namespace platform {

// The simulated backend's shared context: the site its engines load from and one cookie
// jar (by host) for all of them.
class SimulatedWebContext : public WebEngineContext {
public:
    static constexpr const char* userAgentText =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)";

    explicit SimulatedWebContext(std::shared_ptr<SimulatedSite> site)
        : m_site(std::move(site)), m_cookies(std::make_shared<SimulatedCookieJar>()) {}

    // Makes the simulated engine on this site the installed backend (tests).
    static void installBackend(std::shared_ptr<SimulatedSite> site);

    SimulatedSite& site() const { return *m_site; }
    std::string defaultUserAgent() const override { return userAgentText; }

protected:
    std::shared_ptr<WebEngine> makeEngineImpl() override;

private:
    std::shared_ptr<SimulatedSite> m_site;
    std::shared_ptr<SimulatedCookieJar> m_cookies;
};

} // namespace platform
