#pragma once

#include <functional>
#include <optional>

#include "platform/net/ReachabilityStatus.h"

namespace platform {

// Where the reachability monitor learns the state of the network: the system's network
// monitor on the desktop, a controlled one in tests. Reports may come from any thread;
// the monitor takes them to the main run loop.
class ReachabilitySource {
public:
    using Report = std::function<void(ReachabilityStatus)>;

    virtual ~ReachabilitySource() = default;

    // Reports every later change of the status to `onChange` until stop(). Starting again
    // replaces the receiver.
    virtual void start(Report onChange) = 0;
    virtual void stop() = 0;
    // Reads the current status without blocking the caller; `done` runs once, from any
    // thread, possibly before this returns.
    virtual void readStatus(Report done) = 0;
    // The current status, when the source has it at hand without asking anyone; nullopt
    // sends the caller to readStatus().
    virtual std::optional<ReachabilityStatus> knownStatus() { return std::nullopt; }
};

} // namespace platform
