#pragma once

#include <memory>

#include "platform/components/WebViewProgress.h"
#include "platform/components/WebViewProgressView.h"
#include "platform/web/UIWebViewDelegate.h"
#include "web/PVWebViewControllerProtocol.h"


// The UIWebView path's engine delegate. The web view talks to it directly until the
// screen first appears, and from then on through the load-progress estimator of the
// latest appearance, which passes every call on. It hands every event to its screen (its
// host, not owned) and draws the screen's progress bar.
class PVUIWebViewDelegate : public platform::UIWebViewDelegate,
                            public platform::WebViewProgressDelegate,
                            public std::enable_shared_from_this<PVUIWebViewDelegate> {
public:
    explicit PVUIWebViewDelegate(std::weak_ptr<PVWebViewControllerProtocol> host) : m_host(std::move(host)) {}

    bool shouldStartLoadWithRequest(platform::UIWebView& webView, const platform::UrlRequest& request,
                                    platform::NavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView& webView) override;
    void didFailLoadWithError(platform::UIWebView& webView, const platform::Error& error) override;
    void webViewDidFinishLoad(platform::UIWebView& webView) override;

    // A new estimator between the web view and this delegate, and a new bar on the
    // screen's view, for this appearance of the screen.
    void webViewprogress();
    void webViewProgressUpdateProgress(platform::WebViewProgress& webViewProgress, float progress) override;
    void removeProgressViewFromParent();

    std::shared_ptr<PVWebViewControllerProtocol> host() const { return m_host.lock(); }
    void setHost(std::weak_ptr<PVWebViewControllerProtocol> host) { m_host = std::move(host); }
    const std::shared_ptr<platform::WebViewProgressView>& progressView() const { return m_progressView; }
    const std::shared_ptr<platform::WebViewProgress>& progressProxy() const { return m_progressProxy; }

private:
    std::shared_ptr<platform::WebViewProgressView> m_progressView;
    std::shared_ptr<platform::WebViewProgress> m_progressProxy;
    std::weak_ptr<PVWebViewControllerProtocol> m_host;
};
