/*
 * Runs the external-login screen. Storyboard outlets and the back action are wired by name, and
 * the router gets a blank-page route and a login-success route after the base routes. Each request
 * checked may retitle the navigation item from its address. The web view fills the space below an
 * opaque navigation bar, and the back button only dismisses this presented screen.
 */
#include "screens/PVThirdPartyLoginWebView.h"

#include "core/categories/StringCommon.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/views/Button.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVWebViewBlankRoute.h"
#include "web/PVWebViewRouter.h"
#include "screens/PVLoginBackButton.h"
#include "screens/PVScreenGeometry.h"

void PVThirdPartyLoginWebView::viewDidLoad() {
    PVWebViewBaseController::viewDidLoad();
    // If the outlet was not connected, the bar is absent and this step is skipped.
    if (auto bar = navigationBarSetter()) bar->setTranslucent(false);
    layoutBarButtonItem();
}

// Returns true only for the three outlet names this screen owns and false for any other name.
bool PVThirdPartyLoginWebView::connectOutlet(const std::string& name, const OutletObject& object) {
    if (name == "navigationBarSetter") return platform::assignOutlet(object, m_navigationBarSetter);
    if (name == "barButton") return platform::assignOutlet(object, m_barButton);
    if (name == "TPNavigationItem") return platform::assignOutlet(object, m_TPNavigationItem);
    return false;
}

bool PVThirdPartyLoginWebView::performAction(const std::string& name) {
    // Only the back button's action name is handled; any other name returns false.
    if (name != "backHandle:") return false;
    backHandle();
    return true;
}

void PVThirdPartyLoginWebView::layoutBarButtonItem() {
    if (auto button = barButton()) layoutLoginBackButtonImages(*button);
}

void PVThirdPartyLoginWebView::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    webViewRouter()
        ->addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<PVMineWebViewLoginSuccess>(sharedSelf()));
}

platform::Rect PVThirdPartyLoginWebView::webViewRect() { return webViewRectBelowBar(); }

bool PVThirdPartyLoginWebView::checkURL(const platform::UrlRequest& request) {
    // The base check runs for its routes, but its answer is dropped: this screen returns true, so
    // every request loads here.
    PVWebViewBaseController::checkURL(request);
    auto title = StringCommon::thirdPartyLoginItemWithURL(request);
    // An absent or empty title leaves the previous title in place.
    if (title && !title->empty()) {
        if (auto item = TPNavigationItem()) item->setTitle(title);
    }
    return true;
}

void PVThirdPartyLoginWebView::finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                                      const std::shared_ptr<NVWebViewProvider>& webView) {
    PVWebViewBaseController::finishLoadOrNavigation(request, webView);
    platform::NSLog("third : %@", navigationBarTitle());
}

void PVThirdPartyLoginWebView::backHandle() { dismissViewControllerAnimated(false); }
