#include "platform/net/GioReachabilitySource.h"

#include <gio/gio.h>

#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

ReachabilityStatus statusOf(GNetworkMonitor* monitor) {
    if (!g_network_monitor_get_network_available(monitor)) return ReachabilityStatus::NotReachable;
    // A captive portal or a limited network still has a route out, as the platform counts it.
    if (g_network_monitor_get_connectivity(monitor) == G_NETWORK_CONNECTIVITY_LOCAL) {
        return ReachabilityStatus::NotReachable;
    }
    return ReachabilityStatus::ReachableViaWiFi;
}

// Runs `work` on the thread that iterates `context`.
void invokeOn(GMainContext* context, std::function<void()> work) {
    auto* heapWork = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heapWork, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace

struct GioReachabilitySource::Watcher {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GNetworkMonitor* monitor = nullptr; // the watcher thread's reference
    std::mutex mutex;
    Report onChange;
    // What the monitor last said, kept by the watcher thread: a read answers from it
    // rather than waiting for a turn of that thread (every request restarts the monitor).
    std::optional<ReachabilityStatus> lastStatus;
    std::thread thread; // last: starts once the rest is there

    // Not waited for: making the monitor may take a round trip to NetworkManager. Reads
    // are dispatched by the loop, so they come after the monitor is there.
    Watcher() : thread([this]() { run(); }) {}

    ~Watcher() {
        invokeOn(context, [this]() { g_main_loop_quit(loop); });
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void run() {
        g_main_context_push_thread_default(context);
        monitor = G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default()));
        g_signal_connect(monitor, "network-changed", G_CALLBACK(+[](GNetworkMonitor*, gboolean, gpointer self) {
                             static_cast<Watcher*>(self)->changed();
                         }),
                         this);
        g_signal_connect(monitor, "notify::connectivity", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                             static_cast<Watcher*>(self)->changed();
                         }),
                         this);
        {
            std::lock_guard lock(mutex);
            lastStatus = statusOf(monitor);
        }
        g_main_loop_run(loop);
        g_signal_handlers_disconnect_by_data(monitor, this);
        g_object_unref(monitor);
        g_main_context_pop_thread_default(context);
    }

    void changed() {
        Report report;
        ReachabilityStatus status = statusOf(monitor);
        {
            std::lock_guard lock(mutex);
            report = onChange;
            lastStatus = status;
        }
        if (report) report(status);
    }
};

GioReachabilitySource::GioReachabilitySource() : m_watcher(std::make_unique<Watcher>()) {}

GioReachabilitySource::~GioReachabilitySource() = default;

void GioReachabilitySource::start(Report onChange) {
    std::lock_guard lock(m_watcher->mutex);
    m_watcher->onChange = std::move(onChange);
}

void GioReachabilitySource::stop() {
    std::lock_guard lock(m_watcher->mutex);
    m_watcher->onChange = nullptr;
}

void GioReachabilitySource::readStatus(Report done) {
    if (const auto known = knownStatus()) {
        done(*known);
        return;
    }
    // Until the watcher has its monitor, the read waits for it there.
    invokeOn(m_watcher->context, [watcher = m_watcher.get(), done = std::move(done)]() { done(statusOf(watcher->monitor)); });
}

std::optional<ReachabilityStatus> GioReachabilitySource::knownStatus() {
    std::lock_guard lock(m_watcher->mutex);
    return m_watcher->lastStatus;
}

} // namespace platform
