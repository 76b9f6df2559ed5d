/*
 * Runs the messages tab: its page loads only while logged in, and PVMessagePushRoute pushes the
 * addresses chosen by its matches(). Each appearance stores the messages address under
 * refreshHTML, and a broadcast login loads that address in place. The observation lasts until
 * deallocHandle ends it.
 */
#include "screens/PVMessageViewController.h"

#include "core/PVLogin.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "routing/PVWebViewBlankRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "web/PVWebViewRouter.h"
#include "screens/PVLoginObservation.h"

// Example: root "R" gives "R/users/messages?s=parvela"; this one string is used for the default
// address, refreshHTML and the reload after login.
std::string PVMessageViewController::messagesAddress() { return PVSiteRoot() + "/users/messages?s=parvela"; }

void PVMessageViewController::viewDidLoad() {
    PVWebViewBaseController::viewDidLoad();
    m_loginObservation = observeLoginSuccess(std::static_pointer_cast<PVMessageViewController>(sharedSelf()),
                                             &PVMessageViewController::userLoginSuccess);
}

void PVMessageViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    webViewRouter()->addRoute(std::make_shared<PVWebViewBlankRoute>()).addRoute(std::make_shared<PVMessagePushRoute>(sharedSelf()));
}

std::optional<std::string> PVMessageViewController::defaultURL() {
    // Logged out, there is no default address; a later login broadcast loads it through
    // userLoginSuccess.
    if (!PVLogin::isLoggedIn()) return std::nullopt;
    return messagesAddress();
}

void PVMessageViewController::viewDidAppear(bool animated) {
    PVWebViewBaseController::viewDidAppear(animated);
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(messagesAddress()), PVStoredSettings::refreshHTML);
}

void PVMessageViewController::userLoginSuccess() {
    if (webView()) webView()->loadRequestFromString(messagesAddress());
}

void PVMessageViewController::deallocHandle() {
    PVWebViewBaseController::deallocHandle();
    // Ends the login observation, so later broadcasts no longer reload this screen.
    m_loginObservation.end();
}
