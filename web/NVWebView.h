#pragma once

#include "platform/web/UIWebView.h"
#include "web/NVWebViewProvider.h"

// The UIWebView kind answering NVWebViewProvider: its own operations, plus the members it
// lacks (the delegate setter, loading from text, the address, and script evaluation with
// a JSON result).
class NVWebView : public platform::UIWebView, public NVWebViewProvider {
public:
    using UIWebView::UIWebView;

    void stopLoading() override { UIWebView::stopLoading(); }
    void setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>& object) override;
    void loadRequest(const platform::UrlRequest& request) override { UIWebView::loadRequest(request); }
    void loadRequestFromString(const std::optional<std::string>& text) override;
    bool canGoBack() const override { return UIWebView::canGoBack(); }
    void goBack() override { UIWebView::goBack(); }
    void reload() override { UIWebView::reload(); }
    // The address of the engine's request.
    std::optional<platform::Url> currentURL() const override { return URL(); }
    // Evaluates "JSON.stringify(<script>)" synchronously: the completion, called before
    // this returns, gets the parsed object or array, or nothing for any other reply; never
    // an error.
    void evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) override;
    std::optional<std::string> stringByEvaluatingJavaScriptFromString(const std::string& script) override {
        return UIWebView::stringByEvaluatingJavaScriptFromString(script);
    }
    std::optional<platform::UrlRequest> request() const override { return UIWebView::request(); }
    // The address of the engine's request.
    std::optional<platform::Url> URL() const override;
    const std::shared_ptr<platform::ScrollView>& scrollView() const override { return UIWebView::scrollView(); }

    // Never sent to this kind: they answer nothing.
    void setRequest(std::optional<platform::UrlRequest>) override {}
    double estimatedProgress() const override { return 0; }
    bool allowsBackForwardNavigationGestures() const override { return false; }
    void setAllowsBackForwardNavigationGestures(bool) override {}

    std::shared_ptr<platform::View> providerView() override { return shared_from_this(); }
};
