#pragma once

#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h"

// The navigation titles that web screens take from the address they show.
namespace StringCommon {

// The title of the login screen and the pushed pages. It follows the address that last
// passed any web screen's checkURL (stored under "titleIdentifier", read at each call),
// not `request`: the account site's login page is "登录", a sign-up page "注册", the
// password reset "找回密码"; any other address, or none stored, gives `fallbackTitle`.
std::optional<std::string> navigationItemWithURL(const platform::UrlRequest& request,
                                                 const std::optional<std::string>& fallbackTitle);

// The external-login screen's title for the provider whose page the request is for; none
// for an address of no known provider.
std::optional<std::string> thirdPartyLoginItemWithURL(const platform::UrlRequest& request);

} // namespace StringCommon
