#include "platform/desktop/GLibRunLoopDriver.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

// A descriptor GLib polls for the source: its tag, the condition polled, whether a watch
// of the loop still wants it, and whether it was found ready while none did.
struct PolledDescriptor {
    gpointer tag;
    GIOCondition condition;
    bool watched;
    bool readyUnwatched;
};

// Iterations of one catch-up of the outer loop, at most (besides its time bound).
constexpr int mostCatchUpIterations = 1024;

// Descriptors GLib goes on polling after their last watch ended, at most: a connection
// kept alive between requests is watched again with the same interest, and adding or
// removing a descriptor, or changing what it is polled for, costs GLib a wake-up (an
// eventfd write, a read and an extra iteration) each time. One that turns ready meanwhile
// (closed, or data nobody waits for) is let go then.
constexpr std::size_t mostUnwatchedDescriptors = 8;

// The source, with the descriptors GLib polls for it and the loop's watches on them.
struct RunLoopSource {
    GSource source;
    std::map<int, PolledDescriptor>* polled;               // by descriptor
    std::vector<std::pair<RunLoop::WatchId, gpointer>>* watchTags; // the live watches' tags
    // Kept between turns, so that syncing and dispatching allocate nothing.
    struct Scratch {
        std::vector<RunLoop::IoWatch> watches;
        std::vector<std::pair<int, int>> wanted; // descriptor, condition
        std::vector<RunLoop::IoReady> ready;
    }* scratch;
    std::uint64_t generation;
    gint64 boundAt; // a bounded iteration's end (GLib's monotonic time), or -1
    bool held;      // the loop's work waits (the outer loop catches up)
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

// Notes the unwatched descriptors that the last poll found ready: they are let go in the
// next prepare (a descriptor's readiness there may still be from its last watch).
void noteReadyUnwatched(RunLoopSource& self) {
    for (auto& [fd, descriptor] : *self.polled) {
        if (!descriptor.watched && g_source_query_unix_fd(&self.source, descriptor.tag)) descriptor.readyUnwatched = true;
    }
}

void letGoOfUnwatched(RunLoopSource& self) {
    std::size_t unwatched = 0;
    for (auto it = self.polled->begin(); it != self.polled->end();) {
        const bool kept = it->second.watched ||
                          (!it->second.readyUnwatched && ++unwatched <= mostUnwatchedDescriptors);
        if (kept) {
            ++it;
            continue;
        }
        g_source_remove_unix_fd(&self.source, it->second.tag);
        it = self.polled->erase(it);
    }
}

// Brings the polled descriptors in line with the loop's watches: one poll per descriptor,
// for what all its watches want. A descriptor polled already for the same condition is
// left as it is.
void syncWatches(RunLoopSource& self) {
    RunLoop& loop = RunLoop::main();
    if (loop.ioWatchGeneration(self.key) != self.generation) {
        self.generation = loop.ioWatchGeneration(self.key);
        auto& watches = self.scratch->watches;
        loop.ioWatches(self.key, watches);
        // One entry per descriptor, for what all its watches want.
        auto& wanted = self.scratch->wanted;
        wanted.clear();
        for (const RunLoop::IoWatch& watch : watches) wanted.emplace_back(watch.fd, conditionFor(watch.interest));
        std::sort(wanted.begin(), wanted.end());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (kept > 0 && wanted[kept - 1].first == wanted[i].first) {
                wanted[kept - 1].second |= wanted[i].second;
            } else {
                wanted[kept++] = wanted[i];
            }
        }
        wanted.resize(kept);
        for (auto& [fd, descriptor] : *self.polled) descriptor.watched = false;
        for (const auto& [fd, condition] : wanted) {
            auto found = self.polled->find(fd);
            const auto wantedCondition = static_cast<GIOCondition>(condition);
            if (found == self.polled->end()) {
                gpointer tag = g_source_add_unix_fd(&self.source, fd, wantedCondition);
                found = self.polled->emplace(fd, PolledDescriptor{tag, wantedCondition, true, false}).first;
            } else if (found->second.condition != wantedCondition) {
                g_source_modify_unix_fd(&self.source, found->second.tag, wantedCondition);
                found->second.condition = wantedCondition;
            }
            // What it reported while unwatched is polled again before anyone reads it.
            found->second.watched = true;
            found->second.readyUnwatched = false;
        }
        self.watchTags->clear();
        for (const RunLoop::IoWatch& watch : watches) self.watchTags->emplace_back(watch.id, self.polled->at(watch.fd).tag);
    }
    letGoOfUnwatched(self);
}

bool anyReady(RunLoopSource& self) {
    for (const auto& [id, tag] : *self.watchTags) {
        if (g_source_query_unix_fd(&self.source, tag)) return true;
    }
    return false;
}

// Milliseconds until the bounded iteration's end, -1 when none is bounded.
int millisecondsUntilBound(const RunLoopSource& self) {
    if (self.boundAt < 0) return -1;
    const gint64 micro = std::max<gint64>(0, self.boundAt - g_get_monotonic_time());
    return static_cast<int>(std::min<gint64>((micro + 999) / 1000, std::numeric_limits<int>::max()));
}

gboolean prepareSource(GSource* source, gint* timeout) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    if (self.held) {
        *timeout = -1;
        return FALSE;
    }
    syncWatches(self);
    const int untilDue = millisecondsUntilDue();
    const int untilBound = millisecondsUntilBound(self);
    *timeout = untilDue < 0 ? untilBound : untilBound < 0 ? untilDue : std::min(untilDue, untilBound);
    return untilDue == 0;
}

gboolean checkSource(GSource* source) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    if (self.held) return FALSE;
    noteReadyUnwatched(self);
    return anyReady(self) || millisecondsUntilDue() == 0;
}

gboolean dispatchSource(GSource* source, GSourceFunc, gpointer) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    noteReadyUnwatched(self);
    // Not kept across the run: a handler may iterate this context again, dispatching anew.
    std::vector<RunLoop::IoReady> ready = std::move(self.scratch->ready);
    ready.clear();
    for (const auto& [id, tag] : *self.watchTags) {
        if (GIOCondition condition = g_source_query_unix_fd(source, tag)) ready.push_back({id, eventsOf(condition)});
    }
    RunLoop::main().runReady(self.key, ready);
    if (self.scratch) self.scratch->ready = std::move(ready);
    return G_SOURCE_CONTINUE;
}

void finalizeSource(GSource* source) {
    auto& self = *reinterpret_cast<RunLoopSource*>(source);
    delete self.polled;
    delete self.watchTags;
    delete self.scratch;
    self.polled = nullptr;
    self.watchTags = nullptr;
    self.scratch = nullptr;
}

GSourceFuncs runLoopSourceFuncs = {prepareSource, checkSource, dispatchSource, finalizeSource, nullptr, nullptr};

} // namespace

GLibRunLoopDriver::GLibRunLoopDriver()
    : m_context(g_main_context_ref(g_main_context_default())),
      m_source(g_source_new(&runLoopSourceFuncs, sizeof(RunLoopSource))) {
    auto& self = *reinterpret_cast<RunLoopSource*>(m_source);
    self.polled = new std::map<int, PolledDescriptor>;
    self.watchTags = new std::vector<std::pair<RunLoop::WatchId, gpointer>>;
    self.scratch = new RunLoopSource::Scratch;
    self.boundAt = -1;
    self.held = false;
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
    GSource* ownSource = m_source;
    loop.setWakeUpHook([context] { g_main_context_wakeup(context); });
    loop.setOuterIterationHook(
        {}, [context, ownSource](double maxWaitSeconds) { iterateOuterLoop(context, ownSource, maxWaitSeconds); });
    loop.setOuterCatchUpHook({}, [context, ownSource](double quietSeconds, double boundSeconds) {
        catchUp(context, ownSource, quietSeconds, boundSeconds);
    });
}

GLibRunLoopDriver::~GLibRunLoopDriver() {
    RunLoop& loop = RunLoop::main();
    loop.setWakeUpHook(nullptr);
    loop.setOuterIterationHook({}, nullptr);
    loop.setOuterCatchUpHook({}, nullptr);
    g_source_destroy(m_source);
    g_source_unref(m_source);
    g_main_context_unref(m_context);
}

void GLibRunLoopDriver::iterateOuterLoop(GMainContext* context, GSource* ownSource, double maxWaitSeconds) {
    // The iteration may block only until the wait's bound: the source's prepare shortens
    // GLib's poll to it (a timeout source of its own would cost one made and ended per
    // iteration). A nested iteration bounds its own wait and gives the outer one back.
    auto& self = *reinterpret_cast<RunLoopSource*>(ownSource);
    const auto milliseconds = static_cast<gint64>(std::ceil(std::max(0.0, maxWaitSeconds) * 1000));
    const gint64 outerBound = self.boundAt;
    self.boundAt = g_get_monotonic_time() + std::min<gint64>(milliseconds, std::numeric_limits<int>::max()) * 1000;
    g_main_context_iteration(context, TRUE);
    self.boundAt = outerBound;
}

void GLibRunLoopDriver::catchUp(GMainContext* context, GSource* ownSource, double quietSeconds, double boundSeconds) {
    auto& self = *reinterpret_cast<RunLoopSource*>(ownSource);
    const bool outerHeld = self.held;
    self.held = true;
    const auto microseconds = [](double seconds) { return static_cast<gint64>(std::max(0.0, seconds) * 1e6); };
    const gint64 end = g_get_monotonic_time() + microseconds(boundSeconds);
    // Each iteration waits for the next ready source, or for the quiet interval (a timer of
    // its own) to pass without one; a source that is ready again and again ends at the bound.
    for (int iteration = 0; iteration < mostCatchUpIterations; ++iteration) {
        const gint64 left = end - g_get_monotonic_time();
        if (left <= 0) break;
        const gint64 wait = std::min(microseconds(quietSeconds), left);
        bool quiet = false;
        GSource* timer = g_timeout_source_new(static_cast<guint>((wait + 999) / 1000));
        g_source_set_callback(
            timer,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &quiet, nullptr);
        g_source_attach(timer, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
        if (quiet) break;
    }
    self.held = outerHeld;
}

} // namespace platform
