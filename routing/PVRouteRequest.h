#pragma once

#include <string_view>

#include "platform/foundation/UrlRequest.h"

// The small tests the routes and screens make of a request.
namespace PVRouteRequest {

// The URL's host is exactly `host` (case-sensitive; a request without a host has none).
inline bool hostEquals(const platform::UrlRequest& request, std::string_view host) {
    return request.url() && request.url()->host() && *request.url()->host() == host;
}

} // namespace PVRouteRequest
