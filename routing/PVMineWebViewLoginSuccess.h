#pragma once

#include "routing/PVWebViewWithHostRoute.h"

// A login finished on the login screens (the host "login_success"): the app records it,
// keeps the address to show after it for the pushed pages, broadcasts "loginSuccess" so
// that the waiting pages reload, and closes the login screens.
class PVMineWebViewLoginSuccess : public PVWebViewWithHostRoute {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;
    bool matches(const platform::UrlRequest& request) override;
    bool process(const platform::UrlRequest& request) override;

    static constexpr const char* loginSuccessName = "loginSuccess";
};
