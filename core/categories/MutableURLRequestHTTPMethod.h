#pragma once

#include <functional>
#include <string>

#include "platform/foundation/UrlRequest.h"

namespace MutableURLRequestHTTPMethod {

// Rebuilds a request for another address: a plain request (default cache policy and
// time-out, no header fields) that keeps the method and body only when the old method is
// exactly "POST". The block gets it at once, before this returns.
void HTTPPOSTMethodWithRequest(const platform::UrlRequest& request, const std::string& address,
                               const std::function<void(platform::UrlRequest)>& block);

} // namespace MutableURLRequestHTTPMethod
