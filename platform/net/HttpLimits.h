#pragma once

#include <cstddef>

namespace platform {

// What one client allows a transfer.
struct HttpLimits {
    // A larger body fails with dataLengthExceedsMaximum (-1103) instead of filling memory.
    std::size_t maximumBodySize = 32 * 1024 * 1024;
    // Redirects are followed up to this many; one more fails with httpTooManyRedirects.
    long maximumRedirects = 16;
    // The whole transfer, however steadily data comes, fails with timedOut (-1001) after
    // this long: a slow drip cannot hold a request open for ever.
    double deadlineSeconds = 300;
};

} // namespace platform
