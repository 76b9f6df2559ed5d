#pragma once

#include <memory>

#include "platform/web/WKProcessPool.h"

namespace platform {

// How a WKWebView is made: the process pool it joins. A new configuration has a pool of
// its own; configurations share a pool by setting the same one. Web views copy the
// configuration they are made with.
class WKWebViewConfiguration {
public:
    WKWebViewConfiguration() : m_processPool(std::make_shared<WKProcessPool>()) {}

    const std::shared_ptr<WKProcessPool>& processPool() const { return m_processPool; }
    // No pool keeps the current one.
    void setProcessPool(std::shared_ptr<WKProcessPool> pool) {
        if (pool) m_processPool = std::move(pool);
    }

private:
    std::shared_ptr<WKProcessPool> m_processPool;
};

} // namespace platform
