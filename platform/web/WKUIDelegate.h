#pragma once

#include <memory>

#include "platform/web/NavigationAction.h"
#include "platform/web/WebViewDelegateObject.h"

namespace platform {

class WKWebView;
class WKWebViewConfiguration;

// What a page asked of the new window (nothing the engines here report yet).
struct WindowFeatures {};

// What a WKWebView asks of the delegate of its interface.
class WKUIDelegate : public virtual WebViewDelegateObject {
public:
    // A page asks for a new window (an allowed action without a target frame). A web view
    // returned (made with the given configuration) loads the action's request; without
    // one nothing opens.
    virtual std::shared_ptr<WKWebView> createWebViewWithConfiguration(WKWebView& /*webView*/,
                                                                      const WKWebViewConfiguration& /*configuration*/,
                                                                      const NavigationAction& /*action*/,
                                                                      const WindowFeatures& /*features*/) {
        return nullptr;
    }
};

} // namespace platform
