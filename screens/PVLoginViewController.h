#pragma once

#include <memory>

#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

namespace platform {
class Button;
class NavigationBar;
class NavigationItem;
} // namespace platform

// The login screen (scene "loginViewController"): the site's login page in a modal
// screen with its own bar. Its routes sign the user in (and close it); Back closes it and
// goes to the home tab.
class PVLoginViewController : public PVWebViewBaseController, public PVLoginScreen {
public:
    // The scene's elements, owned by the view.
    std::shared_ptr<platform::NavigationBar> navigationBarSetter() const { return m_navigationBarSetter.lock(); }
    std::shared_ptr<platform::NavigationItem> navItem() const { return m_navItem.lock(); }
    std::shared_ptr<platform::Button> barButtonItem() const { return m_barButtonItem.lock(); }

    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override;
    platform::Rect webViewRect() override;
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override;

    void layoutBarButtonItemImg();
    // The back button: closes the screen, then selects the home tab.
    void backToViewController();

protected:
    void viewDidLoad() override;
    bool connectOutlet(const std::string& name, const OutletObject& object) override;
    bool performAction(const std::string& name) override;

private:
    std::weak_ptr<platform::NavigationBar> m_navigationBarSetter;
    std::weak_ptr<platform::NavigationItem> m_navItem;
    std::weak_ptr<platform::Button> m_barButtonItem;
};
