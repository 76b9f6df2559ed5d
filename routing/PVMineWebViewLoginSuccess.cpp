#include "routing/PVMineWebViewLoginSuccess.h"

#include "core/PVLogin.h"
#include "core/PVNetWorkManager.h"
#include "core/PVStoredSettings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/foundation/NotificationCenter.h"
#include "routing/PVLoginSuccessCheck.h"
#include "routing/PVRouteRequest.h"
#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

bool PVMineWebViewLoginSuccess::matches(const platform::UrlRequest& request) {
    return PVRouteRequest::hostEquals(request, "login_success");
}

bool PVMineWebViewLoginSuccess::process(const platform::UrlRequest& request) {
    // A page off the site could otherwise sign the user in with a token of its choosing.
    if (!PVLoginSuccessCheck::comesFromSite(request)) return false;
    const platform::Url& url = *request.url();
    PVLogin::loginSuccess();
    PVLogin::getTokenAndSaveToKeychain(url);
    // Stored before the broadcast: the pushed pages read it in their observers.
    // An address the defaults refuse (one holding NUL) counts as none: the previous login's
    // must not stay to be reloaded.
    auto afterLogin = PVLoginSuccessCheck::afterLoginAddress(url);
    if (!afterLogin || !ObjectCommon::saveToUserDefaultsWithValue(platform::Value(*afterLogin), PVStoredSettings::loadURLAfterLogin)) {
        ObjectCommon::saveToUserDefaultsWithValue(std::nullopt, PVStoredSettings::loadURLAfterLogin);
    }
    PVNetWorkManager::getUserInfoWithToken(url);
    // The observers may let go of screens; keep the host until the screens are closed.
    auto screen = host();
    platform::NotificationCenter::defaultCenter().post(loginSuccessName);
    if (screen) {
        // An external-login screen opened from the login screen closes with it in one step.
        platform::ViewController* presenting = screen->presentingViewController();
        if (presenting && dynamic_cast<PVLoginScreen*>(presenting)) {
            if (platform::ViewController* below = presenting->presentingViewController()) {
                below->dismissViewControllerAnimated(true);
            }
        } else {
            screen->dismissViewControllerAnimated(true);
        }
    }
    return false;
}
