#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/platform/desktop/DesktopTest.h"

using platform::RunLoop;

namespace {

// Runs `work` once from GLib's main context (not through the run loop).
void onGLibIdle(std::function<void()> work) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// The application's outer loop: GLib's own main loop, which only the driver's source and
// hooks connect to the run loop.
class GLibRunLoopDriverTest : public parvela::test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_mainLoop = g_main_loop_new(nullptr, FALSE);
    }
    void TearDown() override {
        g_main_loop_unref(m_mainLoop);
        DesktopTest::TearDown();
    }

    void quit() { g_main_loop_quit(m_mainLoop); }

    // Runs GLib's main loop until quit(); false when it had to be stopped after 10 s
    // (the work under test never came), so that a broken driver fails instead of hanging.
    bool runMainLoop() {
        bool stopped = false;
        GSource* guard = g_timeout_source_new_seconds(10);
        g_source_set_callback(
            guard,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<GLibRunLoopDriverTest*>(data);
                self->m_stoppedByGuard = true;
                self->quit();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(guard, nullptr);
        m_stoppedByGuard = false;
        g_main_loop_run(m_mainLoop);
        stopped = m_stoppedByGuard;
        g_source_destroy(guard);
        g_source_unref(guard);
        return !stopped;
    }

private:
    GMainLoop* m_mainLoop = nullptr;
    bool m_stoppedByGuard = false;
};

TEST_F(GLibRunLoopDriverTest, MainLoopRunsOnTheRealClock) {
    EXPECT_EQ(RunLoop::main().clockKind(), RunLoop::ClockKind::Real);
}

TEST_F(GLibRunLoopDriverTest, PostedAndDelayedWorkRunsInDueOrderNeverEarly) {
    auto& loop = RunLoop::main();
    std::string order;
    double lateStart = loop.now() + 0.03;
    loop.postAfter(0.03, [&] {
        order += "c";
        EXPECT_GE(loop.now(), lateStart);
        quit();
    });
    loop.postAfter(0.01, [&] { order += "b"; });
    loop.post([&] { order += "a"; });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "abc");
}

TEST_F(GLibRunLoopDriverTest, PostFromAnotherThreadWakesGLibUp) {
    // Nothing else is scheduled: GLib sleeps in its poll until the post wakes it.
    std::thread::id ranOn;
    std::thread worker([&] {
        RunLoop::main().post([&] {
            ranOn = std::this_thread::get_id();
            quit();
        });
    });
    ASSERT_TRUE(runMainLoop());
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(GLibRunLoopDriverTest, APostOnTheLoopsThreadRunsWithoutWakingGLib) {
    // Posted from GLib's own dispatch on the loop's thread, a task runs on GLib's next
    // iteration without a wake-up (an eventfd write, a read and an extra iteration); one
    // posted from another thread still wakes GLib.
    auto& loop = RunLoop::main();
    int wakeUps = 0;
    loop.setWakeUpHook([&wakeUps] {
        ++wakeUps;
        g_main_context_wakeup(nullptr);
    });
    std::string order;
    onGLibIdle([&] {
        loop.post([&] {
            order += "main ";
            std::thread([&] { loop.post([&] { order += "worker"; quit(); }); }).detach();
        });
    });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "main worker");
    EXPECT_EQ(wakeUps, 1);
    loop.setWakeUpHook([] { g_main_context_wakeup(nullptr); });
}

TEST_F(GLibRunLoopDriverTest, NestedWaitKeepsServingGLibAndTheLoopReentrantly) {
    // A task waits in a nested run (as the blocking script evaluation does) for a GLib
    // callback; that callback starts a second task which waits the same way for another.
    auto& loop = RunLoop::main();
    bool innerDone = false;
    bool outerDone = false;
    std::string order;
    loop.post([&] {
        order += "outer-wait ";
        onGLibIdle([&] {
            loop.post([&] {
                order += "inner-wait ";
                onGLibIdle([&] { innerDone = true; });
                EXPECT_TRUE(loop.runUntil([&] { return innerDone; }));
                order += "inner-done ";
                outerDone = true;
            });
        });
        EXPECT_TRUE(loop.runUntil([&] { return outerDone; }));
        order += "outer-done";
        quit();
    });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "outer-wait inner-wait inner-done outer-done");
}

// Runs `work` once from GLib's main context after `milliseconds`.
guint onGLibTimeout(guint milliseconds, std::function<void()> work) {
    return g_timeout_add_full(
        G_PRIORITY_DEFAULT, milliseconds,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

TEST_F(GLibRunLoopDriverTest, CatchUpRunsWhatGLibHasReadyAndWhatFollowsButHoldsTheLoopsOwnWork) {
    // As before the start-up pause: the web engine's queued work goes out, and what it
    // queues next within the quiet interval; the system's own posted and due work waits
    // for the loop's next turn.
    auto& loop = RunLoop::main();
    std::string order;
    loop.post([&] { order += "posted "; });
    loop.postAfter(0.001, [&] { order += "due "; });
    onGLibIdle([&] {
        order += "glib ";
        onGLibTimeout(1, [&] { order += "soon "; });
    });
    // Well after a 0.2 s quiet interval (a bound 20 times the 10 ms a loaded machine may
    // take to run the step before it).
    guint late = onGLibTimeout(800, [&] { order += "late "; });
    loop.letOuterLoopCatchUp(0.2, 10);
    EXPECT_EQ(order, "glib soon ");

    loop.postAfter(0.002, [&] { quit(); });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "glib soon posted due ");
    g_source_remove(late);
}

TEST_F(GLibRunLoopDriverTest, CatchUpEndsAtItsBoundWhileGLibStaysBusy) {
    int dispatched = 0;
    guint busy = g_idle_add(
        [](gpointer count) -> gboolean {
            ++*static_cast<int*>(count);
            return G_SOURCE_CONTINUE;
        },
        &dispatched);
    const gint64 began = g_get_monotonic_time();
    RunLoop::main().letOuterLoopCatchUp(1, 0.02);
    const gint64 took = g_get_monotonic_time() - began;
    g_source_remove(busy);
    EXPECT_GT(dispatched, 0);
    // A catch-up that ignored its bound would wait for the 1 s quiet interval for ever.
    EXPECT_LT(took, 1000000);
}

TEST_F(GLibRunLoopDriverTest, GLibWaitsOnTheLoopsDescriptorsAndRealTimeDeadlines) {
    // As curl's sockets and timer are served: GLib's poll wakes for them, nothing else does.
    auto& loop = RunLoop::main();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    std::string order;
    platform::Observation deadline;
    platform::Observation watch = loop.watchFileDescriptor(ends[0], RunLoop::ioReadable, [&](RunLoop::IoEvents ready) {
        char byte;
        EXPECT_EQ(::read(ends[0], &byte, 1), 1);
        EXPECT_EQ(ready, RunLoop::ioReadable);
        order += "readable ";
        deadline = loop.watchRealTimeDeadline(0.02, [&] {
            order += "deadline";
            quit();
        });
    });
    std::thread writer([&] { EXPECT_EQ(::write(ends[1], "x", 1), 1); });
    ASSERT_TRUE(runMainLoop());
    writer.join();
    EXPECT_EQ(order, "readable deadline");

    // An ended watch is no longer waited on, though its descriptor stays readable.
    watch.end();
    EXPECT_EQ(::write(ends[1], "y", 1), 1);
    loop.postAfter(0.05, [&] { quit(); });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "readable deadline");
    ::close(ends[0]);
    ::close(ends[1]);
}

// How many of the descriptors GLib would poll next are ready at once: one iteration run
// by hand, its poll not waiting. GLib's own wake-up descriptor counts when a change of its
// polled descriptors signalled it.
int readyAtOnce() {
    GMainContext* context = g_main_context_default();
    EXPECT_TRUE(g_main_context_acquire(context));
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    std::vector<GPollFD> fds(64);
    gint timeout = 0;
    const gint count = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()));
    EXPECT_LE(count, static_cast<gint>(fds.size()));
    fds.resize(std::min<std::size_t>(count, fds.size()));
    const int ready = g_poll(fds.data(), static_cast<guint>(fds.size()), 0);
    g_main_context_check(context, priority, fds.data(), static_cast<gint>(fds.size()));
    g_main_context_dispatch(context);
    g_main_context_release(context);
    return ready;
}

TEST_F(GLibRunLoopDriverTest, ADescriptorWatchedAgainAsBeforeCostsGLibNoWakeUp) {
    // As curl's kept-alive connection between two requests: its watch ends, and the next
    // request watches the same socket for the same events. Had GLib stopped and started
    // polling it, its wake-up would be signalled (an eventfd write, a read, an extra
    // iteration); a descriptor that turns ready while unwatched is let go and reaches no
    // handler, and a new watch on it still sees what it reports.
    auto& loop = RunLoop::main();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    int ended = 0;
    platform::Observation watch = loop.watchFileDescriptor(ends[0], RunLoop::ioReadable, [&](RunLoop::IoEvents) { ++ended; });
    for (int settled = 0; settled < 100 && readyAtOnce() > 0; ++settled) {}
    ASSERT_EQ(readyAtOnce(), 0);

    watch.end();
    EXPECT_EQ(readyAtOnce(), 0) << "a descriptor no longer watched is still polled, without a wake-up";
    watch = loop.watchFileDescriptor(ends[0], RunLoop::ioReadable, [&](RunLoop::IoEvents) { ++ended; });
    EXPECT_EQ(readyAtOnce(), 0) << "watched again as before: nothing changed for GLib";

    watch.end();
    EXPECT_EQ(::write(ends[1], "x", 1), 1);
    for (int round = 0; round < 3; ++round) readyAtOnce();
    EXPECT_EQ(ended, 0) << "an ended watch's handler is not called";
    std::string order;
    watch = loop.watchFileDescriptor(ends[0], RunLoop::ioReadable, [&](RunLoop::IoEvents ready) {
        char byte;
        EXPECT_EQ(::read(ends[0], &byte, 1), 1);
        EXPECT_EQ(ready, RunLoop::ioReadable);
        order += "readable";
        quit();
    });
    ASSERT_TRUE(runMainLoop());
    EXPECT_EQ(order, "readable");
    EXPECT_EQ(ended, 0);
    watch.end();
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(GLibRunLoopDriverTest, HttpRequestsAreCarriedByGLibsLoopToTheirOutcomes) {
    parvela::test::LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
    });
    parvela::test::SilentListener silent;
    platform::UrlRequest quiet = platform::UrlRequest::withString(silent.url());
    quiet.setTimeoutInterval(0.2);
    std::optional<platform::HttpResult> answered;
    std::optional<platform::HttpResult> timedOut;
    auto maybeQuit = [&] {
        if (answered && timedOut) quit();
    };
    platform::HttpClient client;
    client.send(platform::UrlRequest::withString(server.url("/hello")), [&](platform::HttpResult result) {
        answered = std::move(result);
        maybeQuit();
    });
    client.send(quiet, [&](platform::HttpResult result) {
        timedOut = std::move(result);
        maybeQuit();
    });
    ASSERT_TRUE(runMainLoop());
    ASSERT_TRUE(answered->ok());
    EXPECT_EQ(answered->value().statusCode(), 200);
    ASSERT_FALSE(timedOut->ok());
    EXPECT_EQ(timedOut->error().code, platform::UrlErrorCode::timedOut);
}

} // namespace
