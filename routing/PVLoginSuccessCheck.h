#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UrlRequest.h"

// What a login-success address must show before the app records a login from it: any
// page can navigate to the host "login_success", so only the site's own pages are heard,
// and the page shown after the login is one of the site's.
namespace PVLoginSuccessCheck {

// An http(s) address whose host and port are the site root's, the account sign-in
// prefix's or the account site's (hosts without regard to case, ports as the scheme
// implies them).
bool isSiteAddress(const platform::Url& url);

// Whether the request comes from a page of the site (its source page is a site address).
// When not, one line says so.
bool comesFromSite(const platform::UrlRequest& request);

// The address after "return_to=" (PVLogin::getURLAfterLogin) when it is a site address;
// any other is dropped with one line saying so.
std::optional<std::string> afterLoginAddress(const platform::Url& url);

} // namespace PVLoginSuccessCheck
