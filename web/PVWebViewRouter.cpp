#include "web/PVWebViewRouter.h"

PVWebViewRouter& PVWebViewRouter::addRoute(std::shared_ptr<PVWebViewRoute> route) {
    if (route) m_webViewRoutes.push_back(std::move(route));
    return *this;
}

bool PVWebViewRouter::route(const platform::UrlRequest& request) {
    // By index: a route that changed the list while asked would otherwise invalidate the
    // iteration; the list is meant to stay fixed once built.
    for (size_t i = 0; i < m_webViewRoutes.size(); ++i) {
        auto route = m_webViewRoutes[i];
        if (route->matches(request)) return route->process(request);
    }
    return true;
}
