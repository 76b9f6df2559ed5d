/*
 * Runs the pushed web page. viewDidLoad adds the swipe, the Share and Back buttons and the login
 * observation. viewWillAppear then takes the Share button off; it returns only when a finished
 * load's share-info reply carries a non-empty "image" while WeChat is installed. Each finished
 * load retitles the bar and asks the page for its share info. The reply stores the share model
 * that the Share button later hands to a new share sheet. Back and swipe both go through
 * PVWebViewBackHandle, and a broadcast login loads the address stored under loadURLAfterLogin.
 */
#include "screens/PVCateExtensionViewController.h"

#include "core/PVStoredSettings.h"
#include "core/categories/BarButtonItemCommon.h"
#include "core/categories/StringCommon.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"
#include "platform/ui/views/View.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVRouteHandler.h"
#include "screens/PVLoginObservation.h"
#include "screens/PVScreenGeometry.h"
#include "screens/PVWebViewBackHandle.h"
#include "social/PVAboutShare.h"
#include "social/PVShareModel.h"

std::shared_ptr<PVCateExtensionViewController> PVCateExtensionViewController::sharedPage() {
    // Downcasts the base screen's shared pointer, so the callbacks below can reach this class's
    // members.
    return std::static_pointer_cast<PVCateExtensionViewController>(sharedSelf());
}

void PVCateExtensionViewController::viewDidLoad() {
    PVWebViewBaseController::viewDidLoad();
    // Added after the base view has loaded; gestureCreate skips it when there is no web view.
    gestureCreate();
    rightBarButtonItemWithImage();
    leftBackBarButton();
    // The observation is held here until deallocHandle ends it.
    m_loginObservation = observeLoginSuccess(sharedPage(),
                                             &PVCateExtensionViewController::reloadCateExtensionVC);
}

void PVCateExtensionViewController::viewWillAppear(bool animated) {
    PVWebViewBaseController::viewWillAppear(animated);
    // Removes the Share button set in viewDidLoad; only a share-info reply puts it back.
    navigationItem().setRightBarButtonItem(nullptr, platform::Animated::Yes);
}

void PVCateExtensionViewController::initWebViewRouter() {
    PVWebViewBaseController::initWebViewRouter();
    PVRouteHandler(sharedSelf()).route();
}

platform::Rect PVCateExtensionViewController::webViewRect() { return webViewRectBelowBar(); }

void PVCateExtensionViewController::finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                                           const std::shared_ptr<NVWebViewProvider>& webView) {
    PVWebViewBaseController::finishLoadOrNavigation(request, webView);
    platform::NSLog("cate中加载的URL：%@", request ? request->url() : std::nullopt);
    // Retitled on every finished load, using an empty request when none is given.
    navigationItem().setTitle(StringCommon::navigationItemWithURL(request.value_or(platform::UrlRequest()), navigationBarTitle()));
    if (!webView) return;
    // The reply holds the screen until it has run.
    auto self = sharedPage();
    webView->evaluateJavaScript(shareInfoScript, [self](std::optional<platform::Value> reply, std::optional<platform::Error>) {
        // The script's error is ignored: a failed call gives no reply, and that hides the button.
        self->shareInfoReply(reply);
    });
}

void PVCateExtensionViewController::shareInfoReply(const std::optional<platform::Value>& reply) {
    // Without WeChat the button is hidden, whatever the reply holds.
    if (!platform::WeChatBridge::isWeChatInstalled()) {
        hideRightBarButton();
        return;
    }
    // Example: {"image": "a.png", ...} shows the button and builds the model from the whole
    // dictionary. {"image": ""}, a non-dictionary or no reply hides it and keeps the previous
    // model.
    const platform::Value* image = reply && reply->isDictionary() ? reply->find("image") : nullptr;
    if (image && image->string() && !image->string()->empty()) {
        displayRightBarButton();
        m_model = PVShareModel::PVShareModelWithDictionary(*reply->dictionary());
    } else {
        hideRightBarButton();
    }
}

void PVCateExtensionViewController::backHandleImplementation() { PVWebViewBackHandle(sharedSelf()).backHandleImplementation(); }

void PVCateExtensionViewController::deallocHandle() {
    PVWebViewBaseController::deallocHandle();
    // Ends the login observation, so broadcasts stop reaching this screen.
    m_loginObservation.end();
}

void PVCateExtensionViewController::leftBackBarButton() {
    // Captured weakly, so the bar button does not keep the screen alive.
    std::weak_ptr<PVCateExtensionViewController> self = sharedPage();
    navigationItem().setLeftBarButtonItem(BarButtonItemCommon::layoutBarButtonItemWithImage("Back", "Back_hover", [self] {
        if (auto screen = self.lock()) screen->backHandleImplementation();
    }));
}

void PVCateExtensionViewController::rightBarButtonItemWithImage() {
    std::weak_ptr<PVCateExtensionViewController> self = sharedPage();
    navigationItem().setRightBarButtonItem(BarButtonItemCommon::layoutBarButtonItemWithImage("Share", "Share_hover", [self] {
                                               if (auto screen = self.lock()) screen->shareInfo();
                                           }),
                                           platform::Animated::No);
}

// Re-creates the Share button, without animation.
void PVCateExtensionViewController::displayRightBarButton() { rightBarButtonItemWithImage(); }

void PVCateExtensionViewController::hideRightBarButton() { navigationItem().setRightBarButtonItem(nullptr, platform::Animated::Yes); }

void PVCateExtensionViewController::gestureCreate() {
    if (!webView()) return;
    std::weak_ptr<PVCateExtensionViewController> self = sharedPage();
    webView()->providerView()->addGestureRecognizer(
        std::make_shared<platform::SwipeGestureRecognizer>(platform::SwipeDirection::Right, [self](platform::GestureRecognizer&) {
            if (auto screen = self.lock()) screen->handleSwipe();
        }));
}

void PVCateExtensionViewController::handleSwipe() { backHandleImplementation(); }

void PVCateExtensionViewController::shareInfo() {
    // A fresh sheet per tap, kept in m_share and given the latest model any reply has set.
    m_share = std::make_shared<PVAboutShare>();
    m_share->setShareModel(m_model);
    m_share->layoutShareView();
}

void PVCateExtensionViewController::reloadCateExtensionVC() {
    if (webView()) {
        // Loads whatever text is stored under loadURLAfterLogin at the time of the broadcast.
        webView()->loadRequestFromString(
            platform::UserDefaults::standard().stringForKey(PVStoredSettings::loadURLAfterLogin));
    }
}
