/*
 * Builds the WebKitGTK backend's context. `install` registers with WebEngineBackend a factory
 * whose contexts all share one website store. Each context wraps a WebKitWebContext on that
 * store's data manager and hands one WebKitSharedProcess to every engine it makes. The cache model
 * follows the stored preference, applied at construction and again on every defaults change.
 */
#include "platform/desktop/WebKitEngineContext.h"

#include "platform/desktop/WebKitEngine.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {

void WebKitEngineContext::install() {
    // Made once, outside the factory, so that every context the factory makes captures the same
    // store.
    auto store = std::make_shared<WebKitWebsiteStore>();
    WebEngineBackend::install([store] { return std::make_shared<WebKitEngineContext>(store); });
}

WebKitEngineContext::WebKitEngineContext(std::shared_ptr<WebKitWebsiteStore> store)
    : m_store(std::move(store)),
      m_webContext(GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(m_store->manager()))) {
    // Made in the body, after m_webContext is initialized, because it needs the web context.
    m_process = std::make_shared<WebKitSharedProcess>(m_webContext.get());
    followCacheModelPreference();
}

void WebKitEngineContext::followCacheModelPreference() {
    // WebKitGTK keeps one model for the whole process, whichever context sets it; a removed
    // or unknown preference goes back to its default, the web browser's.
    const auto apply = [context = m_webContext.get()] {
        const auto stored = UserDefaults::standard().objectForKey(cacheModelPreferenceKey);
        // A stored value that is not an integer gives nullptr here and keeps the web browser
        // default.
        const std::int64_t* number = stored ? stored->integer() : nullptr;
        WebKitCacheModel model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
        // For example, 1 selects the document browser model; 7 matches no case and stays web
        // browser.
        if (number && *number == 0) model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
        if (number && *number == 1) model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
        if (number && *number == 2) model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
        // Set only when it differs, so repeated defaults changes make no redundant call.
        if (webkit_web_context_get_cache_model(context) != model) webkit_web_context_set_cache_model(context, model);
    };
    apply();
    // The observation ends with the context, which holds the web context the handler uses.
    m_defaultsObservation =
        NotificationCenter::defaultCenter().addObserver(UserDefaults::didChangeNotification, [apply](const Notification&) { apply(); });
}

WebKitEngineContext::~WebKitEngineContext() = default;

std::string WebKitEngineContext::defaultUserAgent() const {
    // Computed on the first call only; a null agent is cached as an empty string.
    if (!m_defaultUserAgent) {
        auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
        const char* agent = webkit_settings_get_user_agent(settings.get());
        m_defaultUserAgent = agent ? agent : "";
    }
    return *m_defaultUserAgent;
}

std::shared_ptr<WebEngine> WebKitEngineContext::makeEngineImpl() {
    // shared_from_this needs the context to be owned by a shared_ptr, as install's factory makes
    // it.
    return std::make_shared<WebKitEngine>(shared_from_this(), m_process);
}

} // namespace platform
