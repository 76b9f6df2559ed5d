#pragma once

#include <memory>
#include <optional>
#include <string>

#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

namespace platform {
class Button;
class NavigationBar;
class NavigationItem;
} // namespace platform

// The external-login screen (scene "ThirdPartyLoginWebView"): another service's login
// page, presented over the screen that asked for it. Its routes act on a login success,
// but every request loads here; the title names the provider.
class PVThirdPartyLoginWebView : public PVWebViewBaseController, public PVExternalLoginScreen {
public:
    const std::optional<std::string>& loadingHTML() const { return m_loadingHTML; }
    // Before the view loads: it is the page the view loads.
    void setLoadingHTML(std::optional<std::string> address) override { m_loadingHTML = std::move(address); }
    std::shared_ptr<platform::NavigationBar> navigationBarSetter() const { return m_navigationBarSetter.lock(); }
    std::shared_ptr<platform::Button> barButton() const { return m_barButton.lock(); }
    std::shared_ptr<platform::NavigationItem> TPNavigationItem() const { return m_TPNavigationItem.lock(); }

    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override { return m_loadingHTML; }
    platform::Rect webViewRect() override;
    // The routes run, the title follows the provider, and the request loads whatever
    // the routes answered.
    bool checkURL(const platform::UrlRequest& request) override;
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override;

    void layoutBarButtonItem();
    // The back button: closes this screen only.
    void backHandle();

protected:
    void viewDidLoad() override;
    bool connectOutlet(const std::string& name, const OutletObject& object) override;
    bool performAction(const std::string& name) override;

private:
    std::optional<std::string> m_loadingHTML;
    std::weak_ptr<platform::NavigationBar> m_navigationBarSetter;
    std::weak_ptr<platform::Button> m_barButton;
    std::weak_ptr<platform::NavigationItem> m_TPNavigationItem;
};
