#include "platform/web/UIWebView.h"

#include "platform/web/WebEngineBackend.h"

namespace platform {

UIWebView::UIWebView(const Rect& frame) : WebEngineView(frame, WebEngineBackend::sharedContext()) {}

UIWebView::~UIWebView() = default;

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return javaScriptText(engine().evaluateScriptNow(script));
}

bool UIWebView::decidePolicy(const NavigationAction& action) {
    if (m_allowedNewWindowAddress && action.isMainFrame() && action.request.absoluteString() == *m_allowedNewWindowAddress) {
        m_allowedNewWindowAddress.reset();
        return true;
    }
    auto held = delegate();
    return held ? held->shouldStartLoadWithRequest(*this, action.request, action.navigationType) : true;
}

void UIWebView::createWindow(const NavigationAction& action) {
    m_allowedNewWindowAddress = action.request.absoluteString();
    loadRequest(action.request);
}

template <typename Event>
void UIWebView::tellDelegate(Event&& event) {
    if (auto held = delegate()) event(*held);
}

void UIWebView::didStartProvisionalNavigation(const Navigation&) {
    tellDelegate([&](UIWebViewDelegate& held) { held.webViewDidStartLoad(*this); });
}

void UIWebView::didFinishNavigation(const Navigation&) {
    tellDelegate([&](UIWebViewDelegate& held) { held.webViewDidFinishLoad(*this); });
}

void UIWebView::didFailProvisionalNavigation(const Navigation&, const Error& error) {
    tellDelegate([&](UIWebViewDelegate& held) { held.didFailLoadWithError(*this, error); });
}

void UIWebView::didFailNavigation(const Navigation&, const Error& error) {
    tellDelegate([&](UIWebViewDelegate& held) { held.didFailLoadWithError(*this, error); });
}

} // namespace platform
