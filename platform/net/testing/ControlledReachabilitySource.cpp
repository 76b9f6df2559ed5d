#include "platform/net/testing/ControlledReachabilitySource.h"

namespace platform {

void ControlledReachabilitySource::setStatus(ReachabilityStatus status) {
    Report report;
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        report = m_onChange;
    }
    if (report) report(status);
}

ReachabilityStatus ControlledReachabilitySource::status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void ControlledReachabilitySource::setHoldsReads(bool holds) {
    std::lock_guard lock(m_mutex);
    m_holdsReads = holds;
}

void ControlledReachabilitySource::releaseReads() {
    std::vector<Report> reads;
    ReachabilityStatus status;
    {
        std::lock_guard lock(m_mutex);
        reads.swap(m_heldReads);
        status = m_status;
    }
    for (const Report& read : reads) read(status);
}

bool ControlledReachabilitySource::isStarted() const {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_onChange);
}

void ControlledReachabilitySource::start(Report onChange) {
    std::lock_guard lock(m_mutex);
    m_onChange = std::move(onChange);
}

void ControlledReachabilitySource::stop() {
    std::lock_guard lock(m_mutex);
    m_onChange = nullptr;
}

void ControlledReachabilitySource::readStatus(Report done) {
    ReachabilityStatus status;
    {
        std::lock_guard lock(m_mutex);
        if (m_holdsReads) {
            m_heldReads.push_back(std::move(done));
            return;
        }
        status = m_status;
    }
    done(status);
}

} // namespace platform
