#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/web/UIWebViewDelegate.h"

namespace platform {

class WebViewProgress;

// Hears the load progress a WebViewProgress estimates.
class WebViewProgressDelegate {
public:
    virtual ~WebViewProgressDelegate() = default;
    virtual void webViewProgressUpdateProgress(WebViewProgress& webViewProgress, float progress) = 0;
};

// Estimates a UIWebView's load progress, which that engine kind does not report. It
// stands between the web view and the web view's real delegate: set it as the web view's
// delegate and the real one as its pass-on delegate, which hears every call (and answers
// whether to load) as before.
//
// Progress, from 0 to 1: 0 when a new main-document load over http or https is
// allowed; at least 0.1 when loading starts; more as the page becomes interactive; 1.0
// when the page is complete or its load failed. Within one load it only rises. Whether an
// interactive page has completed is learnt from a completion marker: a hidden frame that
// a script added to the page requests once the page's load event fired; the estimator
// answers that request itself (it does not load, and the pass-on delegate never sees it).
class WebViewProgress : public UIWebViewDelegate {
public:
    static constexpr float initialProgress = 0.1f;
    static constexpr float interactiveProgress = 0.5f;
    static constexpr float finalProgressBeforeComplete = 0.9f;
    // The path of the completion marker, on the page's own scheme and host.
    static constexpr const char* completionMarkerPath = "/webviewprogressproxy/complete";

    // Neither is owned.
    std::shared_ptr<UIWebViewDelegate> webViewProxyDelegate() const { return m_proxyDelegate.lock(); }
    void setWebViewProxyDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_proxyDelegate = std::move(delegate); }
    std::shared_ptr<WebViewProgressDelegate> progressDelegate() const { return m_progressDelegate.lock(); }
    void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> delegate) { m_progressDelegate = std::move(delegate); }

    float progress() const { return m_progress; }
    // Back to 0 for a new load.
    void reset();

    bool shouldStartLoadWithRequest(UIWebView& webView, const UrlRequest& request, NavigationType navigationType) override;
    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void didFailLoadWithError(UIWebView& webView, const Error& error) override;

    // Whether the request is a completion marker.
    static bool isCompletionMarker(const UrlRequest& request);

private:
    void setProgress(float progress);
    void incrementProgress();
    void completeProgress() { setProgress(1.0f); }
    // After a load step ended: learns the page's state and completes or waits for the marker.
    void checkPageState(UIWebView& webView, bool failed);
    void injectCompletionMarker(UIWebView& webView);

    std::weak_ptr<UIWebViewDelegate> m_proxyDelegate;
    std::weak_ptr<WebViewProgressDelegate> m_progressDelegate;
    float m_progress = 0;
    int m_loadingCount = 0;
    int m_maxLoadCount = 0;
    bool m_interactive = false;
    std::optional<std::string> m_currentAddress;
};

} // namespace platform
