#pragma once

#include "routing/PVWebViewWithHostRoute.h"

// A page asks for WeChat sign-in by navigating to the host "wechat_login": the sign-in
// runs through the WeChat app and hands its result to the page, or, without the app, the
// user is told so. The page stays where it is.
class PVWebViewWechatLoginRoute : public PVWebViewWithHostRoute {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;
    bool matches(const platform::UrlRequest& request) override;
    bool process(const platform::UrlRequest& request) override;
};
