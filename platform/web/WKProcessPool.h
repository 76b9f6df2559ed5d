#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class WebEngineContext;

// The engines' shared context of the WKWebView kind: every web view made with
// configurations holding one pool shares its cookies and network session.
class WKProcessPool {
public:
    WKProcessPool() = default;
    WKProcessPool(const WKProcessPool&) = delete;
    WKProcessPool& operator=(const WKProcessPool&) = delete;

    // The pool's context on the installed backend, made at its first use; made afresh
    // when another backend was installed since (a pool may live for the whole process).
    std::shared_ptr<WebEngineContext> context();

private:
    std::shared_ptr<WebEngineContext> m_context;
    std::uint64_t m_installation = 0;
};

} // namespace platform
