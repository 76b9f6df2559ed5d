#include "web/NVWKWebView.h"

#include "platform/foundation/Log.h"

void NVWKWebView::setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>& object) {
    setNavigationDelegate(std::dynamic_pointer_cast<platform::WKNavigationDelegate>(object));
    setUIDelegate(std::dynamic_pointer_cast<platform::WKUIDelegate>(object));
}

void NVWKWebView::loadRequest(const platform::UrlRequest& request) {
    setRequest(request);
    WKWebView::loadRequest(request);
}

void NVWKWebView::loadRequestFromString(const std::optional<std::string>& text) {
    loadRequest(platform::UrlRequest::withString(text.value_or("")));
}

void NVWKWebView::evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) {
    WKWebView::evaluateJavaScript(script, [completion = std::move(completion)](platform::ScriptResult result) {
        if (!completion) return;
        if (result) completion(std::move(*result), std::nullopt);
        else completion(std::nullopt, result.error());
    });
}

std::optional<std::string> NVWKWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    platform::ScriptResult result = engine().evaluateScriptAndWait(script);
    if (!result) {
        platform::NSLog("evaluateJavaScript error : %@", result.error().localizedDescription);
        return std::nullopt;
    }
    if (!*result) return std::nullopt;
    return platform::Log::format("%@", {**result});
}
