/*
 * Compares a URL's lowercased host and scheme-implied port with those of the site's configured
 * addresses. That test decides whether a login-success request's source page, and the return
 * address it carries, belong to the site, and one line is logged for each rejection.
 */
#include "routing/PVLoginSuccessCheck.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/foundation/Log.h"

namespace PVLoginSuccessCheck {
namespace {

struct Origin {
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<Origin> originOf(const platform::Url& url) {
    const std::string scheme = lowercase(url.scheme().value_or(""));
    // Any scheme other than http(s), or a missing or empty host, gives no origin, so such a URL is
    // never a site address.
    if ((scheme != "http" && scheme != "https") || !url.host() || url.host()->empty()) return std::nullopt;
    return Origin{lowercase(*url.host()), url.port().value_or(scheme == "https" ? 443 : 80)};
}

std::optional<Origin> originOf(const std::string& address) {
    const auto url = platform::Url::fromString(address);
    return url ? originOf(*url) : std::nullopt;
}

} // namespace

bool isSiteAddress(const platform::Url& url) {
    const auto origin = originOf(url);
    if (!origin) return false;
    // The account site's host setting may carry a port (the demo site's does).
    const std::array site{originOf(PVSiteRoot()), originOf(PVAccountAuthPrefix()), originOf("https://" + PVAccountSiteHost())};
    // A configured address that does not parse gives nullopt, which can never equal the origin
    // found above.
    return std::find(site.begin(), site.end(), origin) != site.end();
}

bool comesFromSite(const platform::UrlRequest& request) {
    if (request.sourceURL() && isSiteAddress(*request.sourceURL())) return true;
    platform::NSLog("login_success address ignored: it does not come from a page of the site");
    return false;
}

std::optional<std::string> afterLoginAddress(const platform::Url& url) {
    auto address = PVLogin::getURLAfterLogin(url);
    if (!address) return std::nullopt;
    const auto parsed = platform::Url::fromString(*address);
    // An address that does not parse is dropped the same way as one off the site.
    if (parsed && isSiteAddress(*parsed)) return address;
    platform::NSLog("return_to dropped: it is no web address of the site");
    return std::nullopt;
}

} // namespace PVLoginSuccessCheck
