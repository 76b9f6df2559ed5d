#pragma once

#include "routing/PVWebViewWithHostRoute.h"

// A login finished inside a pushed page (the host "login_success"): the app records it
// and the page goes on to the address the login was made for. Only this page changes:
// nothing is broadcast and no screen closes.
class PVWebViewLoginSuccessRoute : public PVWebViewWithHostRoute {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;
    bool matches(const platform::UrlRequest& request) override;
    bool process(const platform::UrlRequest& request) override;
};
