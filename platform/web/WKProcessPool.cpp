#include "platform/web/WKProcessPool.h"

#include "platform/web/WebEngineBackend.h"

namespace platform {

std::shared_ptr<WebEngineContext> WKProcessPool::context() {
    std::uint64_t installation = WebEngineBackend::installationCount();
    if (!m_context || m_installation != installation) {
        m_context = WebEngineBackend::makeContext();
        m_installation = installation;
    }
    return m_context;
}

} // namespace platform
