#include "web/NVWebView.h"

#include "platform/foundation/Log.h"

void NVWebView::setDelegateViews(const std::shared_ptr<platform::WebViewDelegateObject>& object) {
    setDelegate(std::dynamic_pointer_cast<platform::UIWebViewDelegate>(object));
}

void NVWebView::loadRequestFromString(const std::optional<std::string>& text) {
    UIWebView::loadRequest(platform::UrlRequest::withString(text.value_or("")));
}

std::optional<platform::Url> NVWebView::URL() const {
    std::optional<platform::UrlRequest> current = UIWebView::request();
    return current ? current->url() : std::nullopt;
}

void NVWebView::evaluateJavaScript(const std::string& script, EvaluateJavaScriptCompletion completion) {
    // With nobody to read the reply, the script runs as it is: a statement (with its
    // semicolon) cannot stand inside JSON.stringify().
    if (!completion) {
        UIWebView::stringByEvaluatingJavaScriptFromString(script);
        return;
    }
    std::string reply = UIWebView::stringByEvaluatingJavaScriptFromString(platform::Log::format("JSON.stringify(%@)", {script}));
    std::optional<platform::Value> parsed = platform::Value::fromJson(reply).asOptional();
    // Only a top-level object or array counts as a result.
    if (parsed && !parsed->isDictionary() && !parsed->isArray()) parsed.reset();
    completion(std::move(parsed), std::nullopt);
}
