#pragma once

#include <memory>
#include <vector>

#include "web/PVWebViewRoute.h"

// A screen's ordered routes. The first route that matches a request decides; a request no
// route takes loads.
class PVWebViewRouter {
public:
    using Routes = std::vector<std::shared_ptr<PVWebViewRoute>>;

    // Appends the route and returns the router, so that additions chain.
    PVWebViewRouter& addRoute(std::shared_ptr<PVWebViewRoute> route);
    // The first matching route's process() answer; true when none matches.
    bool route(const platform::UrlRequest& request);

    const Routes& webViewRoutes() const { return m_webViewRoutes; }
    void setWebViewRoutes(Routes routes) { m_webViewRoutes = std::move(routes); }

private:
    Routes m_webViewRoutes;
};
