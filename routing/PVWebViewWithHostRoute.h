#pragma once

#include <memory>

#include "web/PVWebViewRoute.h"

class PVWebViewBaseController;

// A route that acts on its screen (its host). The screen owns its router and routes, so
// the route refers back without owning it.
class PVWebViewWithHostRoute : public PVWebViewRoute {
public:
    explicit PVWebViewWithHostRoute(std::weak_ptr<PVWebViewBaseController> host) : m_host(std::move(host)) {}

    // The screen, or nullptr once it is gone.
    std::shared_ptr<PVWebViewBaseController> host() const { return m_host.lock(); }
    void setHost(std::weak_ptr<PVWebViewBaseController> host) { m_host = std::move(host); }

private:
    std::weak_ptr<PVWebViewBaseController> m_host;
};
