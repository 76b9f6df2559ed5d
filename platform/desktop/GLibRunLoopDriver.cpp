#include "platform/desktop/GLibRunLoopDriver.h"

#include <glib.h>

#include <cmath>
#include <limits>

#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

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

gboolean prepareSource(GSource*, gint* timeout) {
    *timeout = millisecondsUntilDue();
    return *timeout == 0;
}

gboolean checkSource(GSource*) { return millisecondsUntilDue() == 0; }

gboolean dispatchSource(GSource*, GSourceFunc, gpointer) {
    RunLoop::main().runDue();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs runLoopSourceFuncs = {prepareSource, checkSource, dispatchSource, nullptr, nullptr, nullptr};

} // namespace

GLibRunLoopDriver::GLibRunLoopDriver()
    : m_context(g_main_context_ref(g_main_context_default())),
      m_source(g_source_new(&runLoopSourceFuncs, sizeof(GSource))) {
    RunLoop& loop = RunLoop::main();
    loop.reset(RunLoop::ClockKind::Real);

    g_source_set_name(m_source, "platform::RunLoop");
    // A task may wait in a nested run of the loop, which iterates this context again: the
    // source must then still run the loop's work that falls due meanwhile.
    g_source_set_can_recurse(m_source, TRUE);
    g_source_attach(m_source, m_context);

    GMainContext* context = m_context;
    loop.setWakeUpHook([context] { g_main_context_wakeup(context); });
    loop.setOuterIterationHook([context](double maxWaitSeconds) { iterateOuterLoop(context, maxWaitSeconds); });
}

GLibRunLoopDriver::~GLibRunLoopDriver() {
    RunLoop& loop = RunLoop::main();
    loop.setWakeUpHook(nullptr);
    loop.setOuterIterationHook(nullptr);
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
