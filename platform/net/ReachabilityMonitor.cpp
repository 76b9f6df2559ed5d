#include "platform/net/ReachabilityMonitor.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/GioReachabilitySource.h"

namespace platform {

ReachabilityMonitor& ReachabilityMonitor::shared() {
    // Never destroyed: reports posted late at exit must still find it.
    static ReachabilityMonitor* monitor = new ReachabilityMonitor;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] {
        monitor->setStatusHandler({});
        monitor->setSource(nullptr);
    });
    return *monitor;
}

void ReachabilityMonitor::setSource(std::shared_ptr<ReachabilitySource> source) {
    stop();
    m_source = std::move(source);
}

void ReachabilityMonitor::start() {
    if (m_running) m_source->stop();
    if (!m_source) m_source = std::make_shared<GioReachabilitySource>();
    m_running = true;
    ++m_run;
    m_reportedThisRun.reset();
    // Watch first, then read, so that no change falls between the two.
    m_source->start(changeReporter());
    // Every request restarts the monitor: a status the source has at hand goes straight to
    // the loop, without a read's bookkeeping.
    if (const auto known = m_source->knownStatus()) {
        post(m_run, ReportKind::Start, *known);
        return;
    }
    m_source->readStatus(startReporter());
}

void ReachabilityMonitor::stop() {
    if (!m_running) return;
    m_running = false;
    ++m_run;
    m_source->stop();
}

void ReachabilityMonitor::setStatusHandler(StatusHandler handler) {
    m_handler = std::move(handler);
}

ReachabilitySource::Report ReachabilityMonitor::startReporter() {
    // A start's read is work under way elsewhere: a nested wait waits for it, until the
    // last copy of its report goes (the source may keep copies).
    auto pendingRead = std::make_shared<Observation>(RunLoop::main().beginBackgroundWork());
    return [this, run = m_run, pendingRead](ReachabilityStatus status) { post(run, ReportKind::Start, status); };
}

ReachabilitySource::Report ReachabilityMonitor::changeReporter() {
    return [this, run = m_run](ReachabilityStatus status) { post(run, ReportKind::Change, status); };
}

void ReachabilityMonitor::post(std::uint64_t run, ReportKind kind, ReachabilityStatus status) {
    RunLoop::main().post([this, kind, run, status]() { deliver(run, kind, status); });
}

void ReachabilityMonitor::deliver(std::uint64_t run, ReportKind kind, ReachabilityStatus status) {
    if (!m_running || run != m_run) return;
    if (kind == ReportKind::Change && m_reportedThisRun == status) return;
    m_reportedThisRun = status;
    m_status = status;
    // A copy, so that the handler may replace itself while it runs.
    const StatusHandler handler = m_handler;
    if (handler) handler(status);
}

} // namespace platform
