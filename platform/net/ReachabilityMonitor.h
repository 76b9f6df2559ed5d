#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/net/ReachabilitySource.h"
#include "platform/net/ReachabilityStatus.h"

namespace platform {

// The process's one watcher of internet reachability. Every start (or restart) reads the
// current status off the main thread and reports it once; later changes are reported as
// they come. Reports run on the main run loop and go to the handler installed when they
// arrive there, so a handler installed in the same main-thread turn as a start receives
// that start's report. A change to the status already reported is not reported again.
//
// Main thread only. Without a source of its own the monitor uses the system's network
// monitor (GioReachabilitySource); tests install a ControlledReachabilitySource.
class ReachabilityMonitor {
public:
    using StatusHandler = std::function<void(ReachabilityStatus)>;

    static ReachabilityMonitor& shared();

    // Stops the monitor and watches `source` from the next start on; nullptr means the
    // system's network monitor.
    void setSource(std::shared_ptr<ReachabilitySource> source);

    void start();
    // Reports still on their way are dropped.
    void stop();
    bool isRunning() const { return m_running; }

    // Replaces the handler installed before; an empty one installs none.
    void setStatusHandler(StatusHandler handler);

    // The status last reported (Unknown before the first report).
    ReachabilityStatus status() const { return m_status; }

private:
    ReachabilityMonitor() = default;
    enum class ReportKind { Start, Change };
    ReachabilitySource::Report startReporter();
    ReachabilitySource::Report changeReporter();
    void post(std::uint64_t run, ReportKind kind, ReachabilityStatus status);
    void deliver(std::uint64_t run, ReportKind kind, ReachabilityStatus status);

    std::shared_ptr<ReachabilitySource> m_source;
    StatusHandler m_handler;
    bool m_running = false;
    // Each start begins a new run; reports of an earlier run are stale.
    std::uint64_t m_run = 0;
    ReachabilityStatus m_status = ReachabilityStatus::Unknown;
    std::optional<ReachabilityStatus> m_reportedThisRun;
};

} // namespace platform
