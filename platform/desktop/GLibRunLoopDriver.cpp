#include "platform/desktop/GLibRunLoopDriver.h"

#include <glib.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

// The source, with the GLib tags of the loop's watched descriptors.
struct RunLoopSource {
    GSource source;
    std::map<RunLoop::WatchId, gpointer>* tags;
    std::uint64_t generation;
    RunLoop::DriverKey key; // set by the driver, which alone can make one
};

// Milliseconds until the loop's earliest work is due: 0 when due now, -1 when nothing is
// scheduled (GLib then waits for a wake-up or another source).
int millisecondsUntilDue() {
    RunLoop& loop = RunLoop::main();
    std::optional<double> due = loop.nextDueTime();
    if (!due) return -1;
    double seconds = *due - loop.now();
    if (seconds <= 0) return 0;
    // Rounded up, so that the check after the poll finds the work due.
    double milliseconds = std::ceil(seconds * 1000);
    return milliseconds >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                           : static_cast<int>(milliseconds);
}

GIOCondition conditionFor(RunLoop::IoEvents interest) {
    int condition = G_IO_ERR | G_IO_HUP | G_IO_NVAL;
    if (interest & RunLoop::ioReadable) condition |= G_IO_IN;
    if (interest & RunLoop::ioWritable) condition |= G_IO_OUT;
    return static_cast<GIOCondition>(condition);
}

RunLoop::IoEvents eventsOf(GIOCondition condition) {
    RunLoop::IoEvents events = 0;
    if (condition & G_IO_IN) events |= RunLoop::ioReadable;
    if (condition & G_IO_OUT) events |= RunLoop::ioWritable;
    if (condition & (G_IO_ERR | G_IO_HUP | G_IO_NVAL)) events |= RunLoop::ioFailed;
    return events;
}

// Brings the source's descriptors in line with the loop's watches. A watch never changes
// its descriptor or interest (a change is a new watch), so ids tell them apart.
void syncWatches(RunLoopSource& self) {
    RunLoop& loop = RunLoop::main();
    if (loop.ioWatchGeneration(self.key) == self.generation) return;
    self.generation = loop.ioWatchGeneration(self.key);
    std::map<RunLoop::WatchId, gpointer> kept;
    for (const RunLoop::IoWatch& watch : loop.ioWatches()) {
        auto found = self.tags->find(watch.id);
        if (found != self.tags->end()) {
            kept.emplace(watch.id, found->second);
            self.tags->erase(found);
        } else {
            kept.emplace(watch.id, g_source_add_unix_fd(&self.source, watch.fd, conditionFor(watch.interest)));
        }
    }
    for (const auto& [id, tag] : *self.tags) g_source_remove_unix_fd(&self.source, tag);
    self.tags->swap(kept);
}

bool anyReady(RunLoopSource& self) {
    for (const auto& [id, tag] : *self.tags) {
        if (g_source_query_unix_fd(&self.source, tag)) return true;
    }
    return false;
}

gboolean prepareSource(GSource* source, gint* timeout) {
    syncWatches(*reinterpret_cast<RunLoopSource*>(source));
    *timeout = millisecondsUntilDue();
    return *timeout == 0;
}

gboolean checkSource(GSource* source) {
    return anyReady(*reinterpret_cast<RunLoopSource*>(source)) || millisecondsUntilDue() == 0;
}

gboolean dispatchSource(GSource* source, GSourceFunc, gpointer) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    std::vector<RunLoop::IoReady> ready;
    for (const auto& [id, tag] : *self.tags) {
        if (GIOCondition condition = g_source_query_unix_fd(source, tag)) ready.push_back({id, eventsOf(condition)});
    }
    RunLoop::main().runReady(self.key, ready);
    return G_SOURCE_CONTINUE;
}

void finalizeSource(GSource* source) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    delete self.tags;
    self.tags = nullptr;
}

GSourceFuncs runLoopSourceFuncs = {prepareSource, checkSource, dispatchSource, finalizeSource, nullptr, nullptr};

} // namespace

GLibRunLoopDriver::GLibRunLoopDriver()
    : m_context(g_main_context_ref(g_main_context_default())),
      m_source(g_source_new(&runLoopSourceFuncs, sizeof(RunLoopSource))) {
    auto& self = *reinterpret_cast<RunLoopSource*>(m_source);
    self.tags = new std::map<RunLoop::WatchId, gpointer>;
    // Differs from any the loop reports, so that the first prepare takes the watches.
    self.generation = std::numeric_limits<std::uint64_t>::max();
    self.key = RunLoop::DriverKey();

    RunLoop& loop = RunLoop::main();
    loop.reset(RunLoop::ClockKind::Real);

    g_source_set_name(m_source, "platform::RunLoop");
    // A task may wait in a nested run of the loop, which iterates this context again: the
    // source must then still run the loop's work that falls due meanwhile.
    g_source_set_can_recurse(m_source, TRUE);
    g_source_attach(m_source, m_context);

    GMainContext* context = m_context;
    loop.setWakeUpHook([context] { g_main_context_wakeup(context); });
    loop.setOuterIterationHook({}, [context](double maxWaitSeconds) { iterateOuterLoop(context, maxWaitSeconds); });
}

GLibRunLoopDriver::~GLibRunLoopDriver() {
    RunLoop& loop = RunLoop::main();
    loop.setWakeUpHook(nullptr);
    loop.setOuterIterationHook({}, nullptr);
    g_source_destroy(m_source);
    g_source_unref(m_source);
    g_main_context_unref(m_context);
}

void GLibRunLoopDriver::iterateOuterLoop(GMainContext* context, double maxWaitSeconds) {
    // The iteration may block only until the wait's bound: a timeout source ends it then
    // if nothing else has.
    auto milliseconds = static_cast<guint>(std::ceil(std::max(0.0, maxWaitSeconds) * 1000));
    GSource* bound = g_timeout_source_new(milliseconds);
    g_source_set_callback(bound, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(bound, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(bound);
    g_source_unref(bound);
}

} // namespace platform
