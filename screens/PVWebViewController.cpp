/*
 * Sets up the home tab. Its router adds a blank-page route and then a push route after the base
 * routes. Each appearance stores the site root under refreshHTML and starts a version check
 * through a new network manager.
 */
#include "screens/PVWebViewController.h"

#include "core/PVNetWorkManager.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "routing/PVWebViewBlankRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "web/PVWebViewRouter.h"

void PVWebViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    webViewRouter()->addRoute(std::make_shared<PVWebViewBlankRoute>()).addRoute(std::make_shared<PVWebViewPushRoute>(sharedSelf()));
}

void PVWebViewController::viewWillAppear(bool animated) {
    PVWebViewBaseController::viewWillAppear(animated);
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(PVSiteRoot()), PVStoredSettings::refreshHTML);
    std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
}
