#pragma once

namespace platform {

// Whether the internet can be reached, as the platform's monitor reports it.
enum class ReachabilityStatus {
    Unknown = -1,
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2,
};

} // namespace platform
