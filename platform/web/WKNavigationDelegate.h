#pragma once

#include <functional>

#include "platform/foundation/Error.h"
#include "platform/web/NavigationAction.h"
#include "platform/web/WebViewDelegateObject.h"

namespace platform {

class WKWebView;

enum class NavigationActionPolicy { Cancel, Allow };

// What a WKWebView tells the delegate of its navigations. Every answer does nothing
// (and every navigation is allowed) unless overridden.
class WKNavigationDelegate : public virtual WebViewDelegateObject {
public:
    using DecisionHandler = std::function<void(NavigationActionPolicy)>;

    // Asked for every navigation of every frame. The handler must be called before the
    // call returns: the engine needs its answer at once, and cancels a navigation whose
    // handler was not called by then.
    virtual void decidePolicyForNavigationAction(WKWebView& /*webView*/, const NavigationAction& /*action*/,
                                                 const DecisionHandler& decisionHandler) {
        decisionHandler(NavigationActionPolicy::Allow);
    }
    virtual void didStartProvisionalNavigation(WKWebView& /*webView*/, const Navigation& /*navigation*/) {}
    virtual void didCommitNavigation(WKWebView& /*webView*/, const Navigation& /*navigation*/) {}
    virtual void didFinishNavigation(WKWebView& /*webView*/, const Navigation& /*navigation*/) {}
    virtual void didFailProvisionalNavigation(WKWebView& /*webView*/, const Navigation& /*navigation*/,
                                              const Error& /*error*/) {}
    virtual void didFailNavigation(WKWebView& /*webView*/, const Navigation& /*navigation*/, const Error& /*error*/) {}
};

} // namespace platform
