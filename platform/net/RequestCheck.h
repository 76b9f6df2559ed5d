#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/UrlRequest.h"

namespace platform {

// Whether a request can go on the wire; fails with why not: no URL, a URL that is not
// http(s) with a host, or a method or header field that would break the request's framing
// (a line break in a value would let one field smuggle in others).
Result<void> checkSendable(const UrlRequest& request);

} // namespace platform
