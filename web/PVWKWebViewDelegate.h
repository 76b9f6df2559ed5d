#pragma once

#include <memory>

#include "platform/ui/views/ProgressView.h"
#include "platform/web/KeyValueObserver.h"
#include "platform/web/WKNavigationDelegate.h"
#include "platform/web/WKUIDelegate.h"
#include "web/PVWebViewControllerProtocol.h"


// The WKWebView path's engine delegate: the web view's navigation and UI delegate and the
// observer of its "estimatedProgress". It hands every event to its screen (its host, not
// owned) and draws the screen's progress bar.
class PVWKWebViewDelegate : public platform::WKNavigationDelegate,
                            public platform::WKUIDelegate,
                            public platform::KeyValueObserver,
                            public std::enable_shared_from_this<PVWKWebViewDelegate> {
public:
    static constexpr double fadeDelay = 0.3;
    static constexpr double fadeDuration = 0.3;

    explicit PVWKWebViewDelegate(std::weak_ptr<PVWebViewControllerProtocol> host) : m_host(std::move(host)) {}

    // A page asks for a new window: never a second web view. A request meant for no frame
    // or another frame than the page's loads into this web view instead.
    std::shared_ptr<platform::WKWebView> createWebViewWithConfiguration(platform::WKWebView& webView,
                                                                        const platform::WKWebViewConfiguration& configuration,
                                                                        const platform::NavigationAction& action,
                                                                        const platform::WindowFeatures& features) override;
    void didFinishNavigation(platform::WKWebView& webView, const platform::Navigation& navigation) override;
    void didFailProvisionalNavigation(platform::WKWebView& webView, const platform::Navigation& navigation,
                                      const platform::Error& error) override;
    void didFailNavigation(platform::WKWebView& webView, const platform::Navigation& navigation,
                           const platform::Error& error) override;
    // Every frame's requests go to the screen's checkURL; the answer is given at once.
    void decidePolicyForNavigationAction(platform::WKWebView& webView, const platform::NavigationAction& action,
                                         const DecisionHandler& decisionHandler) override;
    void didStartProvisionalNavigation(platform::WKWebView& webView, const platform::Navigation& navigation) override;

    // A new bar for this appearance of the screen, on the screen's view.
    void initWebProgress();
    // "estimatedProgress" of the screen's web view moves the bar; a full bar fades out.
    void observeValueForKeyPath(const std::string& keyPath, const void* object,
                                const platform::KeyValueChange& change) override;

    std::shared_ptr<PVWebViewControllerProtocol> host() const { return m_host.lock(); }
    void setHost(std::weak_ptr<PVWebViewControllerProtocol> host) { m_host = std::move(host); }
    const std::shared_ptr<platform::ProgressView>& wkProgressView() const { return m_wkProgressView; }
    void setWkProgressView(std::shared_ptr<platform::ProgressView> view) { m_wkProgressView = std::move(view); }

private:
    void reportFailure(platform::WKWebView& webView, const platform::Error& error);

    std::weak_ptr<PVWebViewControllerProtocol> m_host;
    std::shared_ptr<platform::ProgressView> m_wkProgressView;
};
