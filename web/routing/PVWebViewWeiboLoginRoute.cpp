/*
 * Sends requests for external account logins to a login screen presented over the hosting screen.
 * matches accepts the exact "weibo" or "qzone" auth addresses, or the Alipay or passport login
 * hosts; process builds the screen from the host's storyboard and hands it the full address.
 */
#include "web/routing/PVWebViewWeiboLoginRoute.h"

#include "core/Settings.h"
#include "platform/ui/controllers/Storyboard.h"
#include "web/PVWebViewBaseController.h"
#include "web/routing/PVRouteRequest.h"
#include "web/routing/PVRouteScreens.h"

bool PVWebViewWeiboLoginRoute::matches(const platform::UrlRequest& request) {
    const std::string address = request.absoluteString();
    // Auth addresses are compared whole, so any extra query or trailing slash fails to match.
    return address == PVAccountAuthPrefix() + "weibo" || address == PVAccountAuthPrefix() + "qzone" ||
           PVRouteRequest::hostEquals(request, PVAlipayLoginHost()) ||
           PVRouteRequest::hostEquals(request, PVPassportLoginHost());
}

bool PVWebViewWeiboLoginRoute::process(const platform::UrlRequest& request) {
    auto screen = host();
    if (!screen || !screen->storyboard()) return false;
    auto login = screen->storyboard()->instantiateViewControllerWithIdentifier(externalLoginIdentifier);
    // Null if the identifier yields another controller type, which aborts without presenting.
    auto* externalLogin = dynamic_cast<PVExternalLoginScreen*>(login.get());
    if (!externalLogin) return false;
    externalLogin->setLoadingHTML(request.absoluteString());
    screen->presentViewController(login, true);
    // Same result as the failure paths, so callers cannot tell whether a screen was shown.
    return false;
}
