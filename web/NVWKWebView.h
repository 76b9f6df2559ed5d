#pragma once

#include "platform/web/WKWebView.h"
#include "web/NVWebViewProvider.h"

// The WKWebView kind answering NVWebViewProvider. It remembers the last request loaded
// into it: every loadRequest, whoever calls it (through this class or through a
// platform::WKWebView reference, as the engine's delegates have it), replaces the
// remembered request before the engine loads; navigations the engine starts itself
// (links in the page, redirects, back, reload) leave it. So `request` is the request
// loaded through the provider, and `currentURL` the address shown.
//
// The system makes every WKWebView of its screens as an NVWKWebView.
class NVWKWebView : public platform::WKWebView, public NVWebViewProvider {
public:
    using WKWebView::WKWebView;

    void stopLoading() override { WKWebView::stopLoading(); }
    // The object becomes both the navigation delegate and the UI delegate.
    void setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>& object) override;
    void loadRequest(const platform::UrlRequest& request) override;
    void loadRequestFromString(const std::optional<std::string>& text) override;
    bool canGoBack() const override { return WKWebView::canGoBack(); }
    void goBack() override { WKWebView::goBack(); }
    void reload() override { WKWebView::reload(); }
    std::optional<platform::Url> currentURL() const override { return WKWebView::URL(); }
    void evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) override;
    // Waits for the engine's answer in nested runs of the main run loop (other main-thread
    // work, a second blocking evaluation included, runs meanwhile). The value as "%@"
    // formats it; none when the script gave nothing or threw (logged).
    std::optional<std::string> stringByEvaluatingJavaScriptFromString(const std::string& script) override;
    // The remembered request; none before the first load.
    std::optional<platform::UrlRequest> request() const override { return m_request; }
    void setRequest(std::optional<platform::UrlRequest> request) override { m_request = std::move(request); }
    std::optional<platform::Url> URL() const override { return WKWebView::URL(); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const override { return WKWebView::scrollView(); }
    double estimatedProgress() const override { return WKWebView::estimatedProgress(); }
    bool allowsBackForwardNavigationGestures() const override { return WKWebView::allowsBackForwardNavigationGestures(); }
    void setAllowsBackForwardNavigationGestures(bool allows) override {
        WKWebView::setAllowsBackForwardNavigationGestures(allows);
    }
    // Page scaling is the engine's own business here: it changes nothing.
    void setScalesPagesToFit(bool) {}

    std::shared_ptr<platform::View> providerView() override { return shared_from_this(); }

private:
    std::optional<platform::UrlRequest> m_request;
};
