#pragma once

#include <memory>

#include "platform/net/ReachabilitySource.h"

namespace platform {

// Reachability from GIO's network monitor (NetworkManager, the desktop portal or the
// kernel's routing table, whichever GIO finds). Any route beyond the local network counts
// as ReachableViaWiFi: the desktop tells no mobile network apart.
//
// GIO delivers the monitor's signals in the GLib main context it was made in, so this
// source runs a main context of its own on a thread of its own and makes the monitor
// there: its reports come whether or not anyone iterates the default context (the
// desktop's GTK loop, or nothing in tests and headless runs). Reads are answered on that
// thread too, never on the caller's. Should another library have made the process's
// monitor first, its signals arrive in that library's context instead, which on the
// desktop is the GTK main loop; reports are posted to the run loop either way.
class GioReachabilitySource : public ReachabilitySource {
public:
    GioReachabilitySource();
    ~GioReachabilitySource() override;
    GioReachabilitySource(const GioReachabilitySource&) = delete;
    GioReachabilitySource& operator=(const GioReachabilitySource&) = delete;

    void start(Report onChange) override;
    void stop() override;
    void readStatus(Report done) override;
    std::optional<ReachabilityStatus> knownStatus() override;

private:
    // The GLib side, kept out of this header.
    struct Watcher;
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace platform
