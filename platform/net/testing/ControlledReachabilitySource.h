#pragma once

#include <mutex>
#include <vector>

#include "platform/net/ReachabilitySource.h"

namespace platform {

// A network whose state the caller sets, for tests and demonstrations. Reads answer at
// once unless held; held reads wait for releaseReads(), so that a test can choose when a
// start's report comes. Any thread.
class ControlledReachabilitySource : public ReachabilitySource {
public:
    explicit ControlledReachabilitySource(ReachabilityStatus status = ReachabilityStatus::ReachableViaWiFi)
        : m_status(status) {}

    // While started, reports the new status like a change of the network.
    void setStatus(ReachabilityStatus status);
    ReachabilityStatus status() const;

    void setHoldsReads(bool holds);
    // Answers the held reads with the status of this moment.
    void releaseReads();

    bool isStarted() const;

    void start(Report onChange) override;
    void stop() override;
    void readStatus(Report done) override;

private:
    mutable std::mutex m_mutex;
    ReachabilityStatus m_status;
    Report m_onChange;
    bool m_holdsReads = false;
    std::vector<Report> m_heldReads;
};

} // namespace platform
