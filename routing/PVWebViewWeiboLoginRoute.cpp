/*
 * Sends third-party login pages to a separate external-login screen. matches() accepts the two
 * account-site sign-in addresses exactly, checking length and both ends without building a string,
 * or any page on the Alipay or passport login hosts. process() instantiates the external-login
 * scene, gives it the address and presents it over the host.
 */
#include "routing/PVWebViewWeiboLoginRoute.h"

#include "core/Settings.h"
#include "platform/ui/controllers/Storyboard.h"
#include "routing/PVRouteRequest.h"
#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

namespace {

// The address is exactly the account site's sign-in prefix followed by `service`.
bool isAccountAuthAddress(std::string_view address, std::string_view service) {
    std::string_view prefix = PVAccountAuthPrefix();
    // With prefix P, only P + "weibo" passes; P + "weibo/next" starts with P but fails the length
    // test.
    return address.size() == prefix.size() + service.size() && address.starts_with(prefix) && address.ends_with(service);
}

} // namespace

bool PVWebViewWeiboLoginRoute::matches(const platform::UrlRequest& request) {
    std::string_view address = request.url() ? std::string_view(request.url()->absoluteString()) : std::string_view();
    return isAccountAuthAddress(address, "weibo") || isAccountAuthAddress(address, "qzone") ||
           PVRouteRequest::hostEquals(request, PVAlipayLoginHost()) ||
           PVRouteRequest::hostEquals(request, PVPassportLoginHost());
}

bool PVWebViewWeiboLoginRoute::process(const platform::UrlRequest& request) {
    auto screen = host();
    if (!screen || !screen->storyboard()) return false;
    auto login = screen->storyboard()->instantiateViewControllerWithIdentifier(externalLoginIdentifier);
    auto* externalLogin = dynamic_cast<PVExternalLoginScreen*>(login.get());
    if (!externalLogin) return false;
    externalLogin->setLoadingHTML(request.absoluteString());
    screen->presentViewController(login, platform::Animated::Yes);
    // false in every case: the host's own web view never loads the login page.
    return false;
}
