#pragma once

#include "platform/foundation/UrlRequest.h"

// One rule of a screen's router. matches() only reads; process() does the route's work
// (starting anything that takes longer) and answers at once: true lets the web view load
// the request, false means it was handled natively. The abstract route takes nothing.
class PVWebViewRoute {
public:
    virtual ~PVWebViewRoute() = default;
    virtual bool matches(const platform::UrlRequest& request);
    virtual bool process(const platform::UrlRequest& request);
};
