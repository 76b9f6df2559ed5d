#pragma once

#include "web/PVWebViewBaseController.h"

// The category tab: the search page, which keeps its results and paging in place.
class PVCategoryViewController : public PVWebViewBaseController {
public:
    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override;

protected:
    void viewDidAppear(bool animated) override;
};
