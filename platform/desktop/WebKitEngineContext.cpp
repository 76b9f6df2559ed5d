#include "platform/desktop/WebKitEngineContext.h"

#include "platform/desktop/WebKitEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineBackend.h"

namespace platform {

void WebKitEngineContext::install() {
    auto store = std::make_shared<WebKitWebsiteStore>();
    WebEngineBackend::install([store] { return std::make_shared<WebKitEngineContext>(store); });
}

WebKitEngineContext::WebKitEngineContext(std::shared_ptr<WebKitWebsiteStore> store)
    : m_store(std::move(store)),
      m_webContext(GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(m_store->manager()))) {
    followCacheModelPreference();
}

void WebKitEngineContext::followCacheModelPreference() {
    // WebKitGTK keeps one model for the whole process, whichever context sets it; a removed
    // or unknown preference goes back to its default, the web browser's.
    const auto apply = [context = m_webContext.get()] {
        const auto stored = UserDefaults::standard().objectForKey(cacheModelPreferenceKey);
        const std::int64_t* number = stored ? stored->integer() : nullptr;
        WebKitCacheModel model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
        if (number && *number == 0) model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
        if (number && *number == 1) model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
        if (number && *number == 2) model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
        if (webkit_web_context_get_cache_model(context) != model) webkit_web_context_set_cache_model(context, model);
    };
    apply();
    // The observation ends with the context, which holds the web context the handler uses.
    m_defaultsObservation =
        NotificationCenter::defaultCenter().addObserver(UserDefaults::didChangeNotification, [apply](const Notification&) { apply(); });
}

WebKitEngineContext::~WebKitEngineContext() = default;

std::string WebKitEngineContext::defaultUserAgent() const {
    if (!m_defaultUserAgent) {
        auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
        const char* agent = webkit_settings_get_user_agent(settings.get());
        m_defaultUserAgent = agent ? agent : "";
    }
    return *m_defaultUserAgent;
}

// One trivial evaluation and its bound, whichever comes first.
class WebKitEngineContext::ProcessProbe {
public:
    explicit ProcessProbe(WebKitWebView* view) : m_view(GObjectRef<WebKitWebView>::retain(view)) {}

    void start(double bound) {
        auto* self = new std::shared_ptr<ProcessProbe>(m_self.lock());
        m_bound = RunLoop::main().scheduleOnce(bound, [probe = *self] { probe->expire(); });
        webkit_web_view_evaluate_javascript(m_view.get(), "0", -1, nullptr, nullptr, nullptr, onAnswered, self);
    }
    static std::shared_ptr<ProcessProbe> make(WebKitWebView* view) {
        auto probe = std::make_shared<ProcessProbe>(view);
        probe->m_self = probe;
        return probe;
    }

private:
    static void onAnswered(GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<ProcessProbe>> probe(static_cast<std::shared_ptr<ProcessProbe>*>(data));
        GErrorRef error;
        GObjectRef<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
        (*probe)->m_answered = true;
        (*probe)->m_bound.end();
    }
    void expire() {
        if (m_answered) return;
        NSLog("the shared web process did not answer for a script of a page that went: it is ended");
        webkit_web_view_terminate_web_process(m_view.get());
    }

    GObjectRef<WebKitWebView> m_view;
    std::weak_ptr<ProcessProbe> m_self;
    Observation m_bound;
    bool m_answered = false;
};

void WebKitEngineContext::checkWebProcessAnswers(double bound) {
    if (WebKitWebView* view = relatedView()) ProcessProbe::make(view)->start(bound);
}

bool WebKitEngineContext::admitsLoad(WebKitWebView* view, std::function<void()> resume) {
    if (m_processStarted || !m_opening || m_opening == view) {
        if (!m_processStarted) m_opening = view;
        return true;
    }
    m_waitingLoads.push_back(std::move(resume));
    return false;
}

void WebKitEngineContext::loadStarted() {
    m_processStarted = true;
    m_opening = nullptr;
    resumeWaitingLoads();
}

void WebKitEngineContext::loadEndedUnstarted(WebKitWebView* view) {
    if (m_processStarted || m_opening != view) return;
    // The next waiting load opens the process instead.
    m_opening = nullptr;
    resumeWaitingLoads();
}

void WebKitEngineContext::webProcessEnded() {
    // Told once for each view of the process; the first tells it.
    if (!m_processStarted) return;
    m_processStarted = false;
    m_opening = nullptr;
}

void WebKitEngineContext::resumeWaitingLoads() {
    // On a later turn: told from inside WebKitGTK's signals.
    for (auto& resume : std::exchange(m_waitingLoads, {})) RunLoop::main().post(std::move(resume));
}

std::shared_ptr<WebEngine> WebKitEngineContext::makeEngineImpl() {
    return std::make_shared<WebKitEngine>(std::static_pointer_cast<WebKitEngineContext>(shared_from_this()));
}

} // namespace platform
