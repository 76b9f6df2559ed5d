#pragma once

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace platform {

// Runs the main RunLoop from GLib's default main context, on the real clock, so that the
// system's work and GTK's and WebKit's callbacks share one thread:
// - a source runs the loop's due work (its timers and real-time deadlines) when the
//   earliest falls due, and waits on the loop's file-descriptor watches (curl's sockets),
//   handing those found ready back to the loop;
// - a post from another thread wakes the context up;
// - a nested wait of the loop (the blocking script evaluation) runs one bounded iteration
//   of the context, so that WebKit's replies keep arriving while it waits;
// - a catch-up dispatches what else is ready in the context, and what follows at once,
//   holding the loop's own work.
// While one driver lives it owns the main loop's hooks; making it restarts the main run
// loop on the real clock (dropping any scheduled work), and destroying it detaches it.
class GLibRunLoopDriver {
public:
    GLibRunLoopDriver();
    ~GLibRunLoopDriver();
    GLibRunLoopDriver(const GLibRunLoopDriver&) = delete;
    GLibRunLoopDriver& operator=(const GLibRunLoopDriver&) = delete;

private:
    static void iterateOuterLoop(GMainContext* context, GSource* ownSource, double maxWaitSeconds);
    static void catchUp(GMainContext* context, GSource* ownSource, double quietSeconds, double boundSeconds);

    GMainContext* m_context;
    GSource* m_source;
};

} // namespace platform
