#include "platform/web/WebEngine.h"

#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"

namespace platform {

namespace {

// Holds a script completion so that it runs exactly once, on a later turn of the run
// loop: the backend's answer is posted, and a completion the backend drops (destroyed
// without an answer) is answered with a "lost" error, so that nobody waits forever.
class ScriptCompletionGuard {
public:
    explicit ScriptCompletionGuard(ScriptCompletion completion) : m_completion(std::move(completion)) {}
    ScriptCompletionGuard(const ScriptCompletionGuard&) = delete;
    ScriptCompletionGuard& operator=(const ScriptCompletionGuard&) = delete;
    ~ScriptCompletionGuard() { deliver(ScriptResult(WebErrors::scriptLost())); }

    void deliver(ScriptResult result) {
        if (!m_completion) return;
        RunLoop::main().post([completion = std::move(m_completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
        m_completion = nullptr;
    }

private:
    ScriptCompletion m_completion;
};

} // namespace

WebEngine::WebEngine(std::shared_ptr<WebEngineContext> context) : m_context(std::move(context)) {}

WebEngine::~WebEngine() = default;

void WebEngine::load(const UrlRequest& request) {
    // Without an address there is nothing to request; the page shown stays.
    if (!request.url()) return;
    loadImpl(request);
}

void WebEngine::goBack() {
    if (canGoBackImpl()) goBackImpl();
}

void WebEngine::reload() {
    if (urlImpl()) reloadImpl();
}

void WebEngine::evaluateScript(const std::string& script, ScriptCompletion completion) {
    auto guard = std::make_shared<ScriptCompletionGuard>(std::move(completion));
    // The backend holds the only reference: dropping its completion ends the guard.
    evaluateScriptImpl(script, [guard = std::move(guard)](ScriptResult result) { guard->deliver(std::move(result)); });
}

ScriptResult WebEngine::evaluateScriptNow(const std::string& script) {
    return evaluateScriptNowImpl(script);
}

ScriptResult WebEngine::evaluateScriptNowImpl(const std::string& script) { return evaluateScriptAndWait(script); }

ScriptResult WebEngine::evaluateScriptAndWait(const std::string& script) {
    // Shared with the completion: it may run in a nested wait of another evaluation.
    auto answer = std::make_shared<std::optional<ScriptResult>>();
    evaluateScript(script, [answer](ScriptResult result) { *answer = std::move(result); });
    while (!answer->has_value()) RunLoop::main().runOnce();
    return std::move(**answer);
}

std::string WebEngine::userAgent() const {
    return m_customUserAgent ? *m_customUserAgent : m_context->defaultUserAgent();
}

void WebEngine::setCustomUserAgent(std::optional<std::string> userAgent) {
    if (userAgent == m_customUserAgent) return;
    m_customUserAgent = std::move(userAgent);
    userAgentDidChange();
}

void WebEngine::setPlacement(PlacementKey, const WebViewPlacement& placement) {
    if (placement == m_placement) return;
    m_placement = placement;
    placementDidChange();
}

bool WebEngine::decidePolicy(const NavigationAction& action) {
    return m_client ? m_client->decidePolicy(action) : true;
}

} // namespace platform
