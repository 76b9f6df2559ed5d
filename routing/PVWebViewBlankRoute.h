#pragma once

#include "web/PVWebViewRoute.h"

// Keeps blank documents out of the web view: takes exactly "about:blank" and answers no.
class PVWebViewBlankRoute : public PVWebViewRoute {
public:
    bool matches(const platform::UrlRequest& request) override;
};
