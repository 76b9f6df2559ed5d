#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/UrlRequest.h"

namespace platform {

// Why a request cannot go on the wire, if it cannot: no URL, a URL that is not http(s)
// with a host, or a method or header field that would break the request's framing (a
// line break in a value would let one field smuggle in others).
std::optional<Error> problemSendingRequest(const UrlRequest& request);

} // namespace platform
