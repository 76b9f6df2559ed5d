#pragma once

namespace platform {

// Any object that may serve a web view as its delegate. The engine kinds take from it the
// delegate interfaces they know (a WKWebView its navigation and UI delegates, a UIWebView
// its delegate), so one object can be handed to either kind.
class WebViewDelegateObject {
public:
    virtual ~WebViewDelegateObject() = default;
};

} // namespace platform
