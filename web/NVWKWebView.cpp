#include "web/NVWKWebView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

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
    // Shared with the completion: it may run in a nested wait of another evaluation.
    struct Wait {
        std::optional<std::string> result;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    WKWebView::evaluateJavaScript(script, [wait](platform::ScriptResult result) {
        if (!result) {
            platform::NSLog("evaluateJavaScript error : %@", result.error().localizedDescription);
        } else if (*result) {
            wait->result = platform::Log::format("%@", {**result});
        }
        wait->done = true;
    });
    // The engine seam always answers (a lost evaluation with an error), so this ends.
    while (!wait->done) platform::RunLoop::main().runOnce();
    return wait->result;
}
