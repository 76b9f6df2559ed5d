#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/PVRefreshableView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/web/WebViewDelegateObject.h"

// Everything the system asks of a web view, whichever engine kind stands behind it, so
// that no screen asks which engine it has. NVWebView (the UIWebView kind) and NVWKWebView
// (the WKWebView kind) answer it.
//
// Members an engine kind has no answer for (the request setter, the progress and the
// back-forward gestures flag on UIWebView) are never sent to it; its adapter answers them
// with nothing.
class NVWebViewProvider : public PVRefreshableView {
public:
    using EvaluateJavaScriptCompletion =
        std::function<void(std::optional<platform::Value> result, std::optional<platform::Error> error)>;

    virtual ~NVWebViewProvider() = default;

    virtual void stopLoading() = 0;
    // The object the web view reports to (not owned): the delegate interfaces of the
    // engine kind that the object has.
    virtual void setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>& object) = 0;
    virtual void loadRequest(const platform::UrlRequest& request) = 0;
    // Loads the absolute address. Absent, empty or malformed text gives a request without
    // an address: nothing is requested and the page shown stays.
    virtual void loadRequestFromString(const std::optional<std::string>& text) = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual void reload() = 0;
    virtual std::optional<platform::Url> currentURL() const = 0;
    // The completion (which may be empty) gets the script's value or its error.
    virtual void evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) = 0;
    // The script's value as text, or none.
    virtual std::optional<std::string> stringByEvaluatingJavaScriptFromString(const std::string& script) = 0;
    virtual std::optional<platform::UrlRequest> request() const = 0;
    virtual void setRequest(std::optional<platform::UrlRequest> request) = 0;
    virtual std::optional<platform::Url> URL() const = 0;
    const std::shared_ptr<platform::ScrollView>& scrollView() const override = 0;
    virtual double estimatedProgress() const = 0;
    virtual bool allowsBackForwardNavigationGestures() const = 0;
    virtual void setAllowsBackForwardNavigationGestures(bool allows) = 0;

    // The web view itself, as a view of the screen's tree.
    virtual std::shared_ptr<platform::View> providerView() = 0;
};
