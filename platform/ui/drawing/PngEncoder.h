#pragma once

#include <optional>

#include "platform/foundation/UrlRequest.h"

namespace platform {

// PNG bytes of premultiplied ARGB32 pixels in native byte order (Cairo's image format).
// Written for speed, not size: screenshots are taken often and read once, so the encoder
// uses no row filter and a low compression level. Empty or negative sizes give nothing.
std::optional<Bytes> encodePng(const unsigned char* pixels, int width, int height, int stride);

} // namespace platform
