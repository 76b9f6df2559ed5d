#include "platform/desktop/WebKitEngineContext.h"

#include "platform/desktop/WebKitEngine.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {

void WebKitEngineContext::install() {
    auto store = std::make_shared<WebKitWebsiteStore>();
    WebEngineBackend::install([store] { return std::make_shared<WebKitEngineContext>(store); });
}

WebKitEngineContext::WebKitEngineContext(std::shared_ptr<WebKitWebsiteStore> store)
    : m_store(std::move(store)),
      m_webContext(GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(m_store->manager()))) {}

WebKitEngineContext::~WebKitEngineContext() = default;

std::string WebKitEngineContext::defaultUserAgent() const {
    if (!m_defaultUserAgent) {
        auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
        const char* agent = webkit_settings_get_user_agent(settings.get());
        m_defaultUserAgent = agent ? agent : "";
    }
    return *m_defaultUserAgent;
}

std::shared_ptr<WebEngine> WebKitEngineContext::makeEngineImpl() {
    return std::make_shared<WebKitEngine>(std::static_pointer_cast<WebKitEngineContext>(shared_from_this()));
}

} // namespace platform
