/*
 * Routes that open a storyboard page for a request instead of loading it. Each variant chooses
 * which requests it takes, and all of them share one process().
 */
#include "web/routing/PVWebViewPushRoute.h"

#include "core/Settings.h"
#include "core/categories/StringContains.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Storyboard.h"
#include "web/PVWebViewBaseController.h"
#include "web/routing/PVRouteScreens.h"
#include "web/routing/PVRouteRequest.h"

using StringContains::myContainsString;

bool PVWebViewPushRoute::matches(const platform::UrlRequest& request) {
    // Takes every request except the site root followed by "/", so only that exact address loads
    // in place.
    return request.absoluteString() != PVSiteRoot() + "/";
}

bool PVCategoryWebViewPushRoute::matches(const platform::UrlRequest& request) {
    // Takes every request whose address does not contain the root's "/pitches/search" path.
    return !myContainsString(request.absoluteString(), PVSiteRoot() + "/pitches/search");
}

bool PVMineWebViewPushRoute::matches(const platform::UrlRequest& request) {
    // When logged out this never matches, so the router moves on to later routes.
    return PVRouteRequest::isLoggedIn() && !myContainsString(request.absoluteString(), "home");
}

bool PVMessagePushRoute::matches(const platform::UrlRequest& request) {
    return PVRouteRequest::isLoggedIn() && !myContainsString(request.absoluteString(), "message");
}

bool PVWebViewPushRoute::process(const platform::UrlRequest& request) {
    auto screen = host();
    // Returns false here as well, so with no screen or no storyboard the request is neither pushed
    // nor loaded.
    if (!screen || !screen->storyboard()) return false;
    auto page = screen->storyboard()->instantiateViewControllerWithIdentifier(pushedPageIdentifier);
    auto* pushedPage = dynamic_cast<PVPushedPageScreen*>(page.get());
    // A host outside a navigation stack gets nothing pushed; the address loads nowhere.
    auto* navigation = screen->navigationController();
    if (!pushedPage || !navigation) return false;
    // The pushed page receives the full address text to load itself.
    pushedPage->setLoadHTML(request.absoluteString());
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
    // Always false, so a matched request never loads in the current web view; it opens in the
    // pushed page instead.
    return false;
}
