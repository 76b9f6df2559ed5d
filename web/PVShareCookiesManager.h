#pragma once

#include <memory>

#include "platform/web/WKProcessPool.h"
#include "platform/web/WKWebViewConfiguration.h"

// The one configuration given to every WKWebView a web screen makes, with its one process
// pool, so that all of them share the content site's cookies.
class PVShareCookiesManager {
public:
    // The one instance, made at the first call (safe from any thread) and kept for the
    // rest of the process.
    static const std::shared_ptr<PVShareCookiesManager>& shareCookies();

    // A new process pool, and a new configuration set to it.
    PVShareCookiesManager();

    const std::shared_ptr<platform::WKWebViewConfiguration>& wkWebViewCookies() const { return m_wkWebViewCookies; }
    void setWkWebViewCookies(std::shared_ptr<platform::WKWebViewConfiguration> configuration) {
        m_wkWebViewCookies = std::move(configuration);
    }
    const std::shared_ptr<platform::WKProcessPool>& wkProcessPoll() const { return m_wkProcessPoll; }
    void setWkProcessPoll(std::shared_ptr<platform::WKProcessPool> pool) { m_wkProcessPoll = std::move(pool); }

private:
    std::shared_ptr<platform::WKWebViewConfiguration> m_wkWebViewCookies;
    std::shared_ptr<platform::WKProcessPool> m_wkProcessPoll;
};
