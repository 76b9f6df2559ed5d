#pragma once

#include <functional>
#include <memory>

#include "routing/PVWebViewWithHostRoute.h"

// The mine tab's sign-out. The site's sign-out link is cancelled and confirmed first; on
// "确定" the same request is sent again and "logoutFlag" becomes "true", so that it now
// loads; when the site then reports "logout_success" the app signs out locally and asks
// for a new login. "logoutFlag" is the state: only the text "false" asks, anything else
// (no value included) lets sign-out addresses load.
class PVWebViewLogoutSuccessRoute : public PVWebViewWithHostRoute,
                                    public std::enable_shared_from_this<PVWebViewLogoutSuccessRoute> {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;

    // Every address that holds "logout".
    bool matches(const platform::UrlRequest& request) override;
    bool process(const platform::UrlRequest& request) override;

    // "确定": sends the cancelled request again to the sign-out address (with its body
    // when it was a POST) and then sets "logoutFlag" to "true". Holds the request, and
    // the route without owning it.
    std::function<void()> logoutConfirmHandler(platform::UrlRequest cancelledRequest);
    // Loads the re-sent request in the host's web view while the route lives.
    std::function<void(platform::UrlRequest)> logoutRequestLoader();
    // "取消": logs and changes nothing.
    static std::function<void()> logoutCancelHandler();

    static constexpr const char* loginScreenIdentifier = "loginViewController";

private:
    // The local sign-out after the site's "logout_success".
    void signOutLocally();
};
