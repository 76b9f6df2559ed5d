#pragma once

#include <memory>

class PVWebViewBaseController;

// Fills a pushed page's router with the login routes: WeChat sign-in, the external
// logins and the login success, in this order. Made, used once and dropped while the
// page builds its router; it holds the page meanwhile.
class PVRouteHandler {
public:
    explicit PVRouteHandler(std::shared_ptr<PVWebViewBaseController> host) : m_host(std::move(host)) {}

    void route();

    const std::shared_ptr<PVWebViewBaseController>& host() const { return m_host; }
    void setHost(std::shared_ptr<PVWebViewBaseController> host) { m_host = std::move(host); }

private:
    std::shared_ptr<PVWebViewBaseController> m_host;
};
