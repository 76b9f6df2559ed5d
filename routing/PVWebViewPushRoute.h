#pragma once

#include "routing/PVWebViewWithHostRoute.h"

// The tab screens' routes: an address that leaves the tab's own page opens as a new
// pushed page ("cateExtension") on the tab's navigation stack, and the tab itself does
// not load it. The four differ only in the addresses they take; every test reads the
// whole address text, case-sensitively.
class PVWebViewPushRoute : public PVWebViewWithHostRoute {
public:
    using PVWebViewWithHostRoute::PVWebViewWithHostRoute;

    // Home: everything but the site root itself (as the engine reports it, with "/").
    bool matches(const platform::UrlRequest& request) override;
    // Pushes the page for the address, hiding the tab bar, animated; always false.
    bool process(const platform::UrlRequest& request) override;

    static constexpr const char* pushedPageIdentifier = "cateExtension";
};

// Category: everything that does not hold the search page's address.
class PVCategoryWebViewPushRoute : public PVWebViewPushRoute {
public:
    using PVWebViewPushRoute::PVWebViewPushRoute;
    bool matches(const platform::UrlRequest& request) override;
};

// Mine: while logged in, everything that does not hold "home"; nothing while logged out.
class PVMineWebViewPushRoute : public PVWebViewPushRoute {
public:
    using PVWebViewPushRoute::PVWebViewPushRoute;
    bool matches(const platform::UrlRequest& request) override;
};

// Messages: while logged in, everything that does not hold "message"; nothing while
// logged out.
class PVMessagePushRoute : public PVWebViewPushRoute {
public:
    using PVWebViewPushRoute::PVWebViewPushRoute;
    bool matches(const platform::UrlRequest& request) override;
};
