#include "platform/desktop/WebKitSharedProcess.h"

#include <memory>

#include "platform/desktop/GObjectRef.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Observation.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

// One trivial evaluation and its bound, whichever comes first.
class WebKitSharedProcess::ProcessProbe {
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

void WebKitSharedProcess::checkWebProcessAnswers(double bound) {
    if (WebKitWebView* view = relatedView()) ProcessProbe::make(view)->start(bound);
}

bool WebKitSharedProcess::admitsLoad(WebKitWebView* view, std::function<void()> resume) {
    if (m_processStarted || !m_opening || m_opening == view) {
        if (!m_processStarted) m_opening = view;
        return true;
    }
    m_waitingLoads.push_back(std::move(resume));
    return false;
}

void WebKitSharedProcess::loadStarted() {
    m_processStarted = true;
    m_opening = nullptr;
    resumeWaitingLoads();
}

void WebKitSharedProcess::loadEndedUnstarted(WebKitWebView* view) {
    if (m_processStarted || m_opening != view) return;
    // The next waiting load opens the process instead.
    m_opening = nullptr;
    resumeWaitingLoads();
}

void WebKitSharedProcess::webProcessEnded() {
    // Told once for each view of the process; the first tells it.
    if (!m_processStarted) return;
    m_processStarted = false;
    m_opening = nullptr;
}

void WebKitSharedProcess::resumeWaitingLoads() {
    // On a later turn: told from inside WebKitGTK's signals.
    for (auto& resume : std::exchange(m_waitingLoads, {})) RunLoop::main().post(std::move(resume));
}

} // namespace platform
