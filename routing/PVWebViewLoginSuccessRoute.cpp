/*
 * Handles a request to the host "login_success" that comes from a site page. It records the login
 * and loads the checked after-login address in the host's web view, then saves the token and
 * fetches the user's info.
 */
#include "routing/PVWebViewLoginSuccessRoute.h"

#include "core/PVLogin.h"
#include "core/PVNetWorkManager.h"
#include "platform/foundation/Log.h"
#include "routing/PVLoginSuccessCheck.h"
#include "routing/PVRouteRequest.h"
#include "web/PVWebViewBaseController.h"

bool PVWebViewLoginSuccessRoute::matches(const platform::UrlRequest& request) {
    return PVRouteRequest::hostEquals(request, "login_success");
}

bool PVWebViewLoginSuccessRoute::process(const platform::UrlRequest& request) {
    // A page off the site could otherwise sign the user in with a token of its choosing.
    if (!PVLoginSuccessCheck::comesFromSite(request)) return false;
    const platform::Url& url = *request.url();
    PVLogin::loginSuccess();
    // Nullopt when there is no return address or when it points off the site; either way the value
    // is logged and passed to the web view.
    auto afterLogin = PVLoginSuccessCheck::afterLoginAddress(url);
    platform::NSLog("%@", afterLogin);
    if (auto screen = host(); screen && screen->webView()) screen->webView()->loadRequestFromString(afterLogin);
    PVLogin::getTokenAndSaveToKeychain(url);
    PVNetWorkManager::getUserInfoWithToken(url);
    // Returns false on every path, whether or not the request was acted on.
    return false;
}
