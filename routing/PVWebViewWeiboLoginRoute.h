#pragma once

#include "routing/PVWebViewWithHostRoute.h"

// The login pages of other services (Weibo and QQ through the account site, Alipay, the
// passport service) open in the external-login screen, presented over the host.
class PVWebViewWeiboLoginRoute : public PVWebViewWithHostRoute {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;
    // The two account-site addresses exactly, or any page on the two login hosts.
    bool matches(const platform::UrlRequest& request) override;
    bool process(const platform::UrlRequest& request) override;

    static constexpr const char* externalLoginIdentifier = "ThirdPartyLoginWebView";
};
