/*
 * Runs the modal login screen around the site's "/login" page. Outlets and the back action arrive
 * by name through connectOutlet and performAction; viewDidLoad then makes the bar opaque and
 * dresses the back button. The router holds the blank route, third-party login pages, WeChat
 * sign-in and the login-success route. Each finished load titles the bar from its address. Back
 * dismisses without animation and, once dismissed, selects the first tab of the key window's tab
 * bar controller.
 */
#include "screens/PVLoginViewController.h"

#include "core/Settings.h"
#include "core/categories/StringCommon.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/Button.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVWebViewBlankRoute.h"
#include "web/PVWebViewRouter.h"
#include "routing/PVWebViewWechatLoginRoute.h"
#include "routing/PVWebViewWeiboLoginRoute.h"
#include "screens/PVLoginBackButton.h"
#include "screens/PVScreenGeometry.h"

void PVLoginViewController::viewDidLoad() {
    PVWebViewBaseController::viewDidLoad();
    // Outlets are held weakly, so the bar may be gone; then this step is skipped.
    if (auto bar = navigationBarSetter()) bar->setTranslucent(false);
    layoutBarButtonItemImg();
}

bool PVLoginViewController::connectOutlet(const std::string& name, const OutletObject& object) {
    // Only the three known names are taken; any other name returns false.
    if (name == "navigationBarSetter") return platform::assignOutlet(object, m_navigationBarSetter);
    if (name == "navItem") return platform::assignOutlet(object, m_navItem);
    if (name == "barButtonItem") return platform::assignOutlet(object, m_barButtonItem);
    return false;
}

bool PVLoginViewController::performAction(const std::string& name) {
    // The name must match exactly, colon included; any other action returns false.
    if (name != "backToViewController:") return false;
    backToViewController();
    return true;
}

void PVLoginViewController::layoutBarButtonItemImg() {
    auto button = barButtonItem();
    if (!button) return;
    layoutLoginBackButtonImages(*button, [](const std::shared_ptr<platform::Image>& image) {
        // Logs each image as, e.g., "<Image: 40x40 @2x>", or "(null)" when it failed to load.
        platform::NSLog("%@", image ? platform::Log::format("<Image: %0.0fx%0.0f @%0.0fx>",
                                                            {image->size().width, image->size().height, image->scale()})
                                    : std::string("(null)"));
    });
}

void PVLoginViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    auto self = sharedSelf();
    webViewRouter()
        ->addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<PVWebViewWeiboLoginRoute>(self))
        .addRoute(std::make_shared<PVWebViewWechatLoginRoute>(self))
        .addRoute(std::make_shared<PVMineWebViewLoginSuccess>(self));
}

std::optional<std::string> PVLoginViewController::defaultURL() { return PVSiteRoot() + "/login"; }

platform::Rect PVLoginViewController::webViewRect() { return webViewRectBelowBar(); }

void PVLoginViewController::finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                                   const std::shared_ptr<NVWebViewProvider>& webView) {
    PVWebViewBaseController::finishLoadOrNavigation(request, webView);
    // With nullopt as the fallback, the title comes from the address alone; a missing nav item
    // leaves the title unset.
    if (auto item = navItem()) item->setTitle(StringCommon::navigationItemWithURL(request.value_or(platform::UrlRequest()), std::nullopt));
}

void PVLoginViewController::backToViewController() {
    // Tab selection waits for the dismissal's completion. A key window whose root is not a tab bar
    // controller is left as is.
    dismissViewControllerAnimated(false, [] {
        platform::Window* window = platform::Application::shared().keyWindow();
        auto* tabs = window ? dynamic_cast<platform::TabBarController*>(window->rootViewController().get()) : nullptr;
        if (tabs) tabs->setSelectedIndex(0);
    });
}
