/*
 * Shows the user's home page in the mine tab and reloads it at two moments. viewDidLoad sets the
 * refreshMineHTML mark to "logout" and starts observing login broadcasts. A broadcast reloads
 * defaultURL at once. viewDidAppear reloads it once while the user is logged in and the mark still
 * reads "logout", then sets the mark to "login". deallocHandle ends the observation.
 */
#include "screens/PVMineViewController.h"

#include "core/PVLogin.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/foundation/UserDefaults.h"
#include "routing/PVWebViewBlankRoute.h"
#include "routing/PVWebViewLogoutSuccessRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "web/PVWebViewRouter.h"
#include "screens/PVLoginObservation.h"

void PVMineViewController::viewDidLoad() {
    PVWebViewBaseController::viewDidLoad();
    // Every load starts with the mark at "logout", so the first appearance while logged in loads
    // the page even if no login broadcast arrived.
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("logout"), PVStoredSettings::refreshMineHTML);
    m_loginObservation = observeLoginSuccess(std::static_pointer_cast<PVMineViewController>(sharedSelf()),
                                             &PVMineViewController::userLoginSuccess);
}

void PVMineViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    auto self = sharedSelf();
    webViewRouter()
        ->addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<PVWebViewLogoutSuccessRoute>(self))
        .addRoute(std::make_shared<PVMineWebViewPushRoute>(self));
}

std::optional<std::string> PVMineViewController::defaultURL() {
    // While logged out there is no address, and both reload paths pass this empty value straight
    // to the web view.
    if (!PVLogin::isLoggedIn()) return std::nullopt;
    return PVSiteRoot() + "/home";
}

void PVMineViewController::viewDidAppear(bool animated) {
    PVWebViewBaseController::viewDidAppear(animated);
    // Each time this tab shows, its home page becomes the address stored under refreshHTML.
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(PVSiteRoot() + "/home"), PVStoredSettings::refreshHTML);
    if (PVLogin::isLoggedIn() &&
        platform::UserDefaults::standard().stringForKey(PVStoredSettings::refreshMineHTML) == "logout") {
        if (webView()) webView()->loadRequestFromString(defaultURL());
        // With the mark set to "login", later appearances skip the reload until something sets the
        // mark back to "logout".
        ObjectCommon::saveToUserDefaultsWithValue(platform::Value("login"), PVStoredSettings::refreshMineHTML);
    }
}

void PVMineViewController::userLoginSuccess() {
    if (webView()) webView()->loadRequestFromString(defaultURL());
}

void PVMineViewController::deallocHandle() {
    PVWebViewBaseController::deallocHandle();
    m_loginObservation.end();
}
