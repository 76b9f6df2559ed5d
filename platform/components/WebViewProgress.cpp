#include "platform/components/WebViewProgress.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/web/UIWebView.h"

namespace platform {

namespace {

std::string withoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

bool isWebAddress(const Url& url) {
    const std::optional<std::string>& scheme = url.scheme();
    return scheme && (*scheme == "http" || *scheme == "https");
}

} // namespace

bool WebViewProgress::isCompletionMarker(const UrlRequest& request) {
    return request.url() && request.url()->path() == completionMarkerPath;
}

void WebViewProgress::reset() {
    m_maxLoadCount = 0;
    m_loadingCount = 0;
    m_interactive = false;
    setProgress(0);
}

bool WebViewProgress::shouldStartLoadWithRequest(UIWebView& webView, const UrlRequest& request,
                                                 NavigationType navigationType) {
    if (isCompletionMarker(request)) {
        completeProgress();
        return false;
    }
    const NavigationAction* action = webView.actionBeingDecided();
    bool isMainFrame = !action || action->isMainFrame() || action->opensNewWindow();
    auto proxy = webViewProxyDelegate();
    bool allowed = proxy ? proxy->shouldStartLoadWithRequest(webView, request, navigationType) : true;

    if (!allowed || !isMainFrame || !request.url() || !isWebAddress(*request.url())) return allowed;
    const std::string& address = request.absoluteString();
    std::optional<Url> shown = webView.engine().url();
    bool isFragmentJump = request.url()->fragment() && shown &&
                          withoutFragment(address) == withoutFragment(shown->absoluteString());
    // A fragment jump loads nothing; a redirect goes on with the same load.
    if (isFragmentJump) return allowed;
    m_currentAddress = address;
    if (!(action && action->isRedirect)) reset();
    return allowed;
}

void WebViewProgress::webViewDidStartLoad(UIWebView& webView) {
    if (auto proxy = webViewProxyDelegate()) proxy->webViewDidStartLoad(webView);
    ++m_loadingCount;
    m_maxLoadCount = std::max(m_maxLoadCount, m_loadingCount);
    if (m_progress < initialProgress) setProgress(initialProgress);
}

void WebViewProgress::webViewDidFinishLoad(UIWebView& webView) {
    if (auto proxy = webViewProxyDelegate()) proxy->webViewDidFinishLoad(webView);
    checkPageState(webView, false);
}

void WebViewProgress::didFailLoadWithError(UIWebView& webView, const Error& error) {
    if (auto proxy = webViewProxyDelegate()) proxy->didFailLoadWithError(webView, error);
    checkPageState(webView, true);
}

void WebViewProgress::checkPageState(UIWebView& webView, bool failed) {
    m_loadingCount = std::max(0, m_loadingCount - 1);
    incrementProgress();
    std::string readyState = webView.stringByEvaluatingJavaScriptFromString("document.readyState");
    if (readyState == "interactive") {
        m_interactive = true;
        injectCompletionMarker(webView);
    }
    std::optional<UrlRequest> request = webView.request();
    bool isNotRedirect = m_currentAddress && request && request->absoluteString() == *m_currentAddress;
    bool complete = readyState == "complete";
    // A failed load has nothing more to wait for once no load step is left.
    if ((complete && isNotRedirect) || (failed && m_loadingCount == 0)) completeProgress();
}

void WebViewProgress::injectCompletionMarker(UIWebView& webView) {
    std::optional<Url> shown = webView.engine().url();
    if (!shown) return;
    std::string marker = shown->scheme().value_or("http") + "://" + shown->host().value_or("") + completionMarkerPath;
    webView.stringByEvaluatingJavaScriptFromString(Log::format(
        "window.addEventListener('load', function() { var iframe = document.createElement('iframe'); "
        "iframe.style.display = 'none'; iframe.src = '%@'; document.body.appendChild(iframe); }, false);",
        {marker}));
}

void WebViewProgress::incrementProgress() {
    float ceiling = m_interactive ? finalProgressBeforeComplete : interactiveProgress;
    float remaining = m_maxLoadCount > 0 ? static_cast<float>(m_loadingCount) / static_cast<float>(m_maxLoadCount) : 0.0f;
    float progress = std::min(m_progress + (ceiling - m_progress) * remaining, ceiling);
    setProgress(progress);
}

void WebViewProgress::setProgress(float progress) {
    // Only rising within a load; 0 starts a new one.
    if (progress <= m_progress && progress != 0) return;
    m_progress = progress;
    if (auto delegate = progressDelegate()) delegate->webViewProgressUpdateProgress(*this, progress);
}

} // namespace platform
