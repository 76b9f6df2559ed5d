#include "platform/web/WKWebView.h"

#include "platform/foundation/Log.h"
#include "platform/web/WebEngineContext.h"

namespace platform {

WKWebView::WKWebView(const Rect& frame, const WKWebViewConfiguration& configuration)
    : WebEngineView(frame, configuration.processPool()->context()), m_configuration(configuration) {
    // This kind shows no panel for them without a UI delegate that does, and none here does.
    engine().setScriptPanels(ScriptPanels::AnsweredWithoutPanel);
}

WKWebView::~WKWebView() = default;

void WKWebView::loadRequest(const UrlRequest& request) {
    engine().load(request);
}

void WKWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    engine().evaluateScript(script, [completion = std::move(completion)](ScriptResult result) {
        if (completion) completion(std::move(result));
    });
}

Observation WKWebView::addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath,
                                   KeyValueObservingOptions options) {
    return m_observers.addObserver(std::move(observer), keyPath, options);
}

bool WKWebView::decidePolicy(const NavigationAction& action) {
    auto delegate = navigationDelegate();
    if (!delegate) return true;
    auto decision = std::make_shared<std::optional<NavigationActionPolicy>>();
    delegate->decidePolicyForNavigationAction(*this, action, [decision](NavigationActionPolicy policy) {
        if (!decision->has_value()) *decision = policy;
    });
    // The view may be gone by now (the delegate's screen closed): only locals from here.
    if (!decision->has_value()) {
        NSLog("navigation to %@ cancelled: its decision handler was not called", action.request.url());
        return false;
    }
    return **decision == NavigationActionPolicy::Allow;
}

void WKWebView::createWindow(const NavigationAction& action) {
    auto delegate = UIDelegate();
    if (!delegate) return;
    auto opened = delegate->createWebViewWithConfiguration(*this, m_configuration, action, WindowFeatures{});
    if (opened) opened->engine().load(action.request);
}

template <typename Event>
void WKWebView::tellNavigationDelegate(Event&& event) {
    // Held for the call: the delegate may let go of this view meanwhile, not of itself.
    if (auto delegate = navigationDelegate()) event(*delegate);
}

void WKWebView::didStartProvisionalNavigation(const Navigation& navigation) {
    reportLoading();
    tellNavigationDelegate([&](WKNavigationDelegate& delegate) { delegate.didStartProvisionalNavigation(*this, navigation); });
}

void WKWebView::didCommitNavigation(const Navigation& navigation) {
    tellNavigationDelegate([&](WKNavigationDelegate& delegate) { delegate.didCommitNavigation(*this, navigation); });
}

void WKWebView::didFinishNavigation(const Navigation& navigation) {
    reportLoading();
    tellNavigationDelegate([&](WKNavigationDelegate& delegate) { delegate.didFinishNavigation(*this, navigation); });
}

void WKWebView::didFailProvisionalNavigation(const Navigation& navigation, const Error& error) {
    reportLoading();
    tellNavigationDelegate(
        [&](WKNavigationDelegate& delegate) { delegate.didFailProvisionalNavigation(*this, navigation, error); });
}

void WKWebView::didFailNavigation(const Navigation& navigation, const Error& error) {
    reportLoading();
    tellNavigationDelegate([&](WKNavigationDelegate& delegate) { delegate.didFailNavigation(*this, navigation, error); });
}

void WKWebView::report(const char* keyPath, Value ObservedValues::*field, Value newValue) {
    Value oldValue = std::exchange(m_observed.*field, newValue);
    if (oldValue == newValue) return;
    m_observers.notify(keyPath, dynamic_cast<const void*>(this), oldValue, newValue);
}

void WKWebView::reportLoading() {
    report("loading", &ObservedValues::loading, isLoading());
}

void WKWebView::didChangeTitle() {
    report("title", &ObservedValues::title, title());
}

void WKWebView::didChangeUrl() {
    std::optional<Url> url = URL();
    report("URL", &ObservedValues::url, url ? Value(url->absoluteString()) : Value());
}

void WKWebView::didChangeEstimatedProgress() {
    report("estimatedProgress", &ObservedValues::estimatedProgress, estimatedProgress());
}

void WKWebView::didChangeCanGoBack() {
    report("canGoBack", &ObservedValues::canGoBack, canGoBack());
}

} // namespace platform
