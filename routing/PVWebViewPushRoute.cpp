/*
 * Decides, per tab, which addresses leave the tab's own page. Each such address goes to a new
 * "cateExtension" page. The matches() overrides only choose the addresses. The shared process()
 * builds the page from the host's storyboard, hands it the full address and pushes it. It returns
 * false on every path, so the tab's web view never loads the address.
 */
#include "routing/PVWebViewPushRoute.h"

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "core/categories/StringContains.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Storyboard.h"
#include "routing/PVRouteScreens.h"
#include "web/PVWebViewBaseController.h"

using StringContains::myContainsString;

bool PVWebViewPushRoute::matches(const platform::UrlRequest& request) {
    // The address is not the site root followed by "/" (compared without building it).
    std::string_view address = request.url() ? std::string_view(request.url()->absoluteString()) : std::string_view();
    // A request with no URL reads as an empty address and so matches.
    std::string_view root = PVSiteRoot();
    return !(address.size() == root.size() + 1 && address.starts_with(root) && address.back() == '/');
}

bool PVCategoryWebViewPushRoute::matches(const platform::UrlRequest& request) {
    return !myContainsString(request.absoluteString(), PVSiteRoot() + "/pitches/search");
}

bool PVMineWebViewPushRoute::matches(const platform::UrlRequest& request) {
    // Logged out, nothing matches here, so this route takes no address.
    return PVLogin::isLoggedIn() && !myContainsString(request.absoluteString(), "home");
}

bool PVMessagePushRoute::matches(const platform::UrlRequest& request) {
    return PVLogin::isLoggedIn() && !myContainsString(request.absoluteString(), "message");
}

bool PVWebViewPushRoute::process(const platform::UrlRequest& request) {
    auto screen = host();
    // Without a host or storyboard the address is still cancelled and shows nowhere.
    if (!screen || !screen->storyboard()) return false;
    auto page = screen->storyboard()->instantiateViewControllerWithIdentifier(pushedPageIdentifier);
    // A scene that is not a PVPushedPageScreen also ends in false with nothing pushed.
    auto* pushedPage = dynamic_cast<PVPushedPageScreen*>(page.get());
    // A host outside a navigation stack gets nothing pushed; the address loads nowhere.
    auto* navigation = screen->navigationController();
    if (!pushedPage || !navigation) return false;
    // Set before the push, so the new page takes this address as its default.
    pushedPage->setLoadHTML(request.absoluteString());
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, platform::Animated::Yes);
    return false;
}
