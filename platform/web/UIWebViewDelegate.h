#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/web/NavigationAction.h"
#include "platform/web/WebViewDelegateObject.h"

namespace platform {

class UIWebView;

// What a UIWebView tells its delegate. Every answer does nothing (and every load is
// allowed) unless overridden.
class UIWebViewDelegate : public virtual WebViewDelegateObject {
public:
    // Asked for every request of every frame before it is loaded; false cancels it.
    virtual bool shouldStartLoadWithRequest(UIWebView& /*webView*/, const UrlRequest& /*request*/,
                                            NavigationType /*navigationType*/) {
        return true;
    }
    // The main frame's load started, finished or failed (a failure before or after the
    // page was shown alike).
    virtual void webViewDidStartLoad(UIWebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(UIWebView& /*webView*/) {}
    virtual void didFailLoadWithError(UIWebView& /*webView*/, const Error& /*error*/) {}
};

} // namespace platform
