#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Observation.h"
#include "platform/foundation/Value.h"
#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

class PVAboutShare;
class PVShareModel;

// The pushed web page (scene "cateExtension"): opens `loadHTML` and browses in place,
// with Back (button or rightward swipe), the page's title, the login routes, a Share
// button for pages that offer a picture while WeChat is there, and a reload of the
// after-login page whenever a login is broadcast.
class PVCateExtensionViewController : public PVWebViewBaseController, public PVPushedPageScreen {
public:
    static constexpr const char* shareInfoScript = "ParvelaJSBridge.getWechatShareInfo()";

    const std::optional<std::string>& loadHTML() const { return m_loadHTML; }
    // Before the view loads: it is the page the view loads.
    void setLoadHTML(std::optional<std::string> address) override { m_loadHTML = std::move(address); }
    const std::shared_ptr<PVShareModel>& model() const { return m_model; }
    const std::shared_ptr<PVAboutShare>& share() const { return m_share; }

    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override { return m_loadHTML; }
    platform::Rect webViewRect() override;
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override;
    void backHandleImplementation() override;
    void deallocHandle() override;

    void leftBackBarButton();
    void rightBarButtonItemWithImage();
    void displayRightBarButton();
    void hideRightBarButton();
    void gestureCreate();
    void handleSwipe();
    // The Share button: a new share sheet for `model`.
    void shareInfo();
    // "loginSuccess": the page stored for after the login.
    void reloadCateExtensionVC();
    // The page's answer to the share-information script.
    void shareInfoReply(const std::optional<platform::Value>& reply);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<PVCateExtensionViewController> sharedPage();

    std::optional<std::string> m_loadHTML;
    std::shared_ptr<PVShareModel> m_model;
    std::shared_ptr<PVAboutShare> m_share;
    platform::Observation m_loginObservation;
};
