#pragma once

#include "web/PVWebViewBaseController.h"

// The home tab: the site root. Links away from it open as pushed pages; each appearance
// makes the root the pull-to-refresh target and checks for a new version.
class PVWebViewController : public PVWebViewBaseController {
public:
    void initWebViewRouter() override;

protected:
    void viewWillAppear(bool animated) override;
};
