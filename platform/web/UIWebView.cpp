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
    if (!held) return true;
    // The delegate may let go of this view while it decides: the view's state is only
    // touched again when the view is still alive.
    std::weak_ptr<View> self = weak_from_this();
    bool ownedByPointer = !self.expired();
    m_actionBeingDecided = &action;
    bool allowed = held->shouldStartLoadWithRequest(*this, action.request, action.navigationType);
    if (!ownedByPointer || !self.expired()) m_actionBeingDecided = nullptr;
    return allowed;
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
