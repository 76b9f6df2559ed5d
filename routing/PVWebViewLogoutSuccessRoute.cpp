/*
 * Carries out the mine tab's two-step sign-out around the stored "logoutFlag". While the flag
 * reads "false", process() cancels every address holding "logout" and shows the confirm alert only
 * for the exact sign-out address. The confirm handler re-sends that request through
 * logoutRequestLoader and then stores "true". Once the flag is not "false", addresses load, and
 * the "logout_success" host calls signOutLocally. signOutLocally clears the login state, stores
 * "false" so the next sign-out asks again, and presents the login screen.
 */
#include "routing/PVWebViewLogoutSuccessRoute.h"

#include "core/PVAlertShow.h"
#include "core/PVLogin.h"
#include "core/PVNetWorkManager.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/MutableURLRequestHTTPMethod.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringContains.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Storyboard.h"
#include "routing/PVRouteRequest.h"
#include "web/PVWebViewBaseController.h"

namespace {

// Stores a text value under `key` in user defaults; every flag this route writes goes through
// here, including the empty user identifier.
void save(const char* value, const std::string& key) {
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(value), key);
}

} // namespace

bool PVWebViewLogoutSuccessRoute::matches(const platform::UrlRequest& request) {
    return StringContains::myContainsString(request.absoluteString(), "logout");
}

bool PVWebViewLogoutSuccessRoute::process(const platform::UrlRequest& request) {
    // The flag is read fresh on each navigation, so the confirm handler's later write decides how
    // the re-sent request is treated.
    bool asking = platform::UserDefaults::standard().stringForKey(PVStoredSettings::logoutFlag) == "false";
    if (asking) {
        // Other "logout" addresses, e.g. PVSiteRoot() + "/logout?x=1", are cancelled with no alert
        // at all.
        if (request.absoluteString() == PVSiteRoot() + "/logout") {
            PVAlertShow::logoutAlertWithDetermineLogoutBlock(logoutConfirmHandler(request), logoutCancelHandler());
        }
        // Returning false cancels the navigation, whether or not the alert was shown.
        return false;
    }
    // Past the asking stage, every "logout" address loads; only the site's "logout_success" report
    // also signs out locally.
    if (PVRouteRequest::hostEquals(request, "logout_success")) signOutLocally();
    return true;
}

std::function<void()> PVWebViewLogoutSuccessRoute::logoutConfirmHandler(platform::UrlRequest cancelledRequest) {
    // The request is moved into the handler and the route is held weakly, so a confirm after the
    // route is gone still posts, but its loader does nothing.
    return [route = weak_from_this(), cancelledRequest = std::move(cancelledRequest)] {
        auto self = route.lock();
        MutableURLRequestHTTPMethod::HTTPPOSTMethodWithRequest(
            cancelledRequest, PVSiteRoot() + "/logout",
            self ? self->logoutRequestLoader() : std::function<void(platform::UrlRequest)>([](platform::UrlRequest) {}));
        // Written after the load was asked for and before it is decided: every engine asks
        // for a navigation decision on a later turn of the run loop (WebEngine::load), so
        // the re-sent request meets "true" and loads.
        save("true", PVStoredSettings::logoutFlag);
    };
}

std::function<void(platform::UrlRequest)> PVWebViewLogoutSuccessRoute::logoutRequestLoader() {
    return [route = weak_from_this()](platform::UrlRequest request) {
        auto self = route.lock();
        // The route or its screen may be gone by the time the request is ready; then the request
        // is dropped.
        auto screen = self ? self->host() : nullptr;
        if (screen && screen->webView()) screen->webView()->loadRequest(request);
    };
}

std::function<void()> PVWebViewLogoutSuccessRoute::logoutCancelHandler() {
    return [] { platform::NSLog("用户取消登录"); };
}

void PVWebViewLogoutSuccessRoute::signOutLocally() {
    PVLogin::logoutSuccess();
    save("", PVStoredSettings::userIdentifier);
    PVNetWorkManager::sendDeviceTokenAndUserIDToClient();
    // Resetting to "false" makes the next sign-out link ask again.
    save("false", PVStoredSettings::logoutFlag);
    auto screen = host();
    // Loads an empty address in place of the signed-out page.
    if (screen && screen->webView()) screen->webView()->loadRequestFromString(std::string());
    save("logout", PVStoredSettings::refreshMineHTML);
    // Without a screen or storyboard the local sign-out still stands; only the login screen is
    // skipped.
    if (!screen || !screen->storyboard()) return;
    if (auto login = screen->storyboard()->instantiateViewControllerWithIdentifier(loginScreenIdentifier)) {
        screen->presentViewController(login, platform::Animated::Yes);
    }
}
