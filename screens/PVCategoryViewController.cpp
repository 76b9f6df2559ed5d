/*
 * Shows the search page in the category tab. Routes are PVWebViewBlankRoute and then
 * PVCategoryWebViewPushRoute, so addresses holding the search address stay in the tab and others
 * are pushed. Each appearance stores the search address under refreshHTML.
 */
#include "screens/PVCategoryViewController.h"

#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "routing/PVWebViewBlankRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "web/PVWebViewRouter.h"

void PVCategoryViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    webViewRouter()
        ->addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<PVCategoryWebViewPushRoute>(sharedSelf()));
}

std::optional<std::string> PVCategoryViewController::defaultURL() { return PVSiteRoot() + "/pitches/search"; }

void PVCategoryViewController::viewDidAppear(bool animated) {
    PVWebViewBaseController::viewDidAppear(animated);
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(PVSiteRoot() + "/pitches/search"),
                                              PVStoredSettings::refreshHTML);
}
