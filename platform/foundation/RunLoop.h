#pragma once

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/foundation/Observation.h"

namespace platform {

// The main thread's queue of work. Everything of the system runs here: posted tasks,
// delayed tasks and repeating timers, in the order of their due time (ties in the order
// they were scheduled).
//
// Time comes from one of two clocks. The virtual clock (the default, for tests) stands
// still until advance() moves it, so timed behaviour is tested without sleeping. The real
// clock follows the monotonic system clock; the desktop backend drives the loop from its
// own main loop through nextDueTime(), runDue() and the wake-up hook.
//
// The loop also waits on file descriptors and on deadlines in real time, for what runs on
// the main thread but is driven from outside (curl's sockets and timer). Headless, a
// nested wait polls them itself; on the desktop the outer main loop waits on them.
class RunLoop {
public:
    using Task = std::function<void()>;
    enum class ClockKind { Virtual, Real };

    static RunLoop& main();

    // Any thread. Runs the task on the loop after the tasks already due.
    void post(Task task);
    // Main thread. Runs the task once, `seconds` from now; nothing takes it back.
    void postAfter(double seconds, Task task);
    // Main thread. Timers that may be called off: the task runs once, `seconds` from now
    // (scheduleOnce), or every `interval` seconds (scheduleRepeating), for as long as the
    // returned timer lasts. Ending it stops the timer, from inside its own task too; ending
    // one that has run, or one dropped by a reset(), does nothing.
    [[nodiscard]] Observation scheduleOnce(double seconds, Task task);
    [[nodiscard]] Observation scheduleRepeating(double interval, Task task);

    // Seconds on the loop's clock (the virtual clock starts at 0).
    double now() const;
    ClockKind clockKind() const { return m_clockKind; }
    // Drops all scheduled work and starts the chosen clock afresh (tests and start-up).
    void reset(ClockKind kind = ClockKind::Virtual);

    // Virtual clock (or a held real one): moves time forward by `seconds`, running every
    // piece of work that falls due on the way at its own time, in order. Work posted
    // meanwhile runs too. On a running real clock it runs the work due.
    void advance(double seconds);
    // Real clock, for tests of timed motion on the desktop: holdClock() stops the loop's
    // time where it is (the outer main loop, the watches and the real-time deadlines go
    // on), advance() then moves it as it moves the virtual clock, and releaseClock() lets
    // it run on from where it stands.
    void holdClock();
    void releaseClock();
    // The main thread sleeps: nothing runs for `seconds`. On the real clock the thread
    // sleeps; on the virtual clock time moves on, and the work that fell due meanwhile
    // runs only at the loop's next turn, late, as after a real sleep.
    void sleepFor(double seconds);
    // Runs the work due now, without moving the clock. Returns whether anything ran.
    bool runDue();

    // One step of a nested wait: runs the work due now; when there is none, waits for work
    // posted from another thread (up to `realTimeoutSeconds` of real time) or, on the
    // virtual clock, jumps to the next timer. Returns whether anything ran.
    bool runOnce(double realTimeoutSeconds = 1.0);
    // Runs steps until `done` holds or `realTimeoutSeconds` of real time have passed
    // without it. Returns `done()`.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);

    // Readiness of a file descriptor, as a set of these bits. `ioFailed` (an error or a
    // hang-up) is reported whatever a watch waits for.
    using IoEvents = unsigned;
    static constexpr IoEvents ioReadable = 1;
    static constexpr IoEvents ioWritable = 2;
    static constexpr IoEvents ioFailed = 4;
    using IoHandler = std::function<void(IoEvents ready)>;
    using WatchId = std::uint64_t;

    // Main thread. Calls `handler` on the loop whenever `fd` is ready for what `interest`
    // names, for as long as the returned watch lasts. Watches outlive a reset(); their
    // owner ends them, before it closes the descriptor.
    Observation watchFileDescriptor(int fd, IoEvents interest, IoHandler handler);
    // Main thread. Runs `task` once after `seconds` of real time, whichever the loop's
    // clock, unless the returned watch ends first: deadlines that the world outside keeps
    // (a socket's time-out), which the virtual clock must neither hurry nor hold back.
    // advance() leaves them alone; runDue() runs those due and a nested wait waits for
    // them. They outlive a reset().
    Observation watchRealTimeDeadline(double seconds, Task task);

    // What only the outer main loop's driver (the desktop's) can make: the calls that drive
    // the loop from outside take one first.
    class DriverKey {
        friend class GLibRunLoopDriver;
        friend class RunLoop;
        DriverKey() = default;
    };

    // The outer main loop's side of the watches (the desktop): which descriptors to wait
    // on, a number that changes whenever that set does, and the hand-back of those found
    // ready, which runs their handlers (skipping any ended meanwhile) and then the work
    // due. Returns whether anything ran.
    struct IoWatch {
        WatchId id;
        int fd;
        IoEvents interest;
    };
    struct IoReady {
        WatchId id;
        IoEvents events;
    };
    // Fills `watches` in place (keeping its capacity: the driver asks after every change).
    void ioWatches(DriverKey, std::vector<IoWatch>& watches) const;
    std::uint64_t ioWatchGeneration(DriverKey) const;
    // How many descriptors are watched, for anyone.
    std::size_t ioWatchCount() const;
    bool runReady(DriverKey, std::span<const IoReady> ready);

    // Work running on another thread that will post its result here. While any is
    // outstanding, a nested wait on the virtual clock waits for its post instead of
    // jumping the clock. The work lasts as long as the returned token, which its holder
    // ends (on any thread) after the post.
    [[nodiscard]] Observation beginBackgroundWork();

    // The clock time of the earliest scheduled work, if any; on the real clock the real-time
    // deadlines count too.
    std::optional<double> nextDueTime();
    // Called (on the posting thread) when work is posted from another thread than the
    // loop's, so that an outer main loop waiting in its poll wakes up.
    void setWakeUpHook(std::function<void()> hook);
    // On the real clock, a nested wait runs one iteration of the outer main loop (which
    // in turn calls runDue()) instead of waiting on its own; `maxWaitSeconds` bounds it.
    void setOuterIterationHook(DriverKey, std::function<void(double maxWaitSeconds)> hook);

    // Main thread. Lets the outer main loop dispatch what is ready, and what becomes ready
    // within `quietSeconds` of the last dispatch, for at most `boundSeconds`, without
    // running this loop's own work: what the toolkit and the web engine queue for
    // themselves (a web process's launch handed over to it, its first requests) goes out
    // before the thread blocks for a while. Does nothing without an outer main loop.
    void letOuterLoopCatchUp(double quietSeconds, double boundSeconds);
    void setOuterCatchUpHook(DriverKey, std::function<void(double quietSeconds, double boundSeconds)> hook);

    // Main thread. Observers run after each turn of the loop that ran work (runDue(), and
    // advance() on the virtual clock), also in a nested wait: the desktop window pulls
    // the laid-out view tree from here. An observer runs for as long as the returned
    // Observation lasts, and outlives a reset().
    [[nodiscard]] Observation addTurnObserver(Task observer);

    // The thread that counts as main is the one that called reset() last.
    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread.load(); }

private:
    RunLoop();
    using TimerId = std::uint64_t;
    struct Entry {
        TimerId id = 0;
        std::shared_ptr<Task> task;
        double interval = 0; // > 0 for repeating timers
    };
    using Key = std::pair<double, std::uint64_t>; // (due time, sequence)
    // The scheduled work lives in shared state, so that a timer that outlives the loop
    // (its owner let go while the loop's own queue is torn down) does nothing.
    struct Timers {
        std::map<Key, Entry> queue;
        std::map<TimerId, Key> keyOfTimer;
        // A cancelled entry's task goes last, once the tables are settled: what it holds
        // may end other timers as it goes.
        void cancel(TimerId id);
    };

    TimerId schedule(double due, Task task, double interval);
    Observation timer(TimerId id);
    void enqueue(double due, Entry entry);
    void takeInbox();
    // Runs the earliest entry due at or before `limit`; false when there is none.
    bool runNextDue(double limit, bool moveVirtualClock);
    // runDue() without the turn's end.
    bool runDueWork();
    bool runDueDeadlines();
    std::optional<double> nextDeadline() const; // on the steady clock, in seconds
    // Headless: polls the watched descriptors (and the wake-up descriptor) for up to
    // `seconds`, then runs the handlers of those ready. Returns whether any ran.
    bool pollWatches(double seconds);
    // Wakes a poll in progress; called with m_inboxMutex held.
    void wakePoll();
    void turnEnded();
    double realNow() const;


    ClockKind m_clockKind = ClockKind::Virtual;
    double m_virtualNow = 0;
    // The held real clock's time (holdClock()).
    std::optional<double> m_heldNow;
    // The clock that advance() moves: the virtual one, or the real one while held.
    double* steppedClock();
    double m_realStart = 0;
    std::uint64_t m_sequence = 0;
    TimerId m_nextTimerId = 1; // never reused, so that an old timer cannot end a new one
    std::shared_ptr<Timers> m_timers = std::make_shared<Timers>();
    std::atomic<std::thread::id> m_mainThread;

    std::mutex m_inboxMutex;
    std::vector<Task> m_inbox;
    int m_backgroundWork = 0; // guarded by m_inboxMutex
    std::function<void()> m_wakeUp;
    std::function<void(double)> m_outerIteration;
    std::function<void(double, double)> m_outerCatchUp;
    ObserverList<Task> m_turnObservers;

    // Watches live in shared state, so that a watch that outlives the loop does nothing.
    struct Watches {
        struct Descriptor {
            int fd;
            IoEvents interest;
            std::shared_ptr<IoHandler> handler;
        };
        std::map<WatchId, Descriptor> descriptors;
        // (real time in seconds, id) -> task
        std::map<std::pair<double, WatchId>, Task> deadlines;
        std::map<WatchId, double> deadlineOf;
        WatchId nextId = 1;
        std::uint64_t generation = 0;
    };
    std::shared_ptr<Watches> m_watches = std::make_shared<Watches>();
    int m_wakeFd = -1;
    bool m_polling = false; // guarded by m_inboxMutex
    // One poll's descriptors and their watches, kept to spare an allocation a turn; read
    // only before the ready handlers run, which may poll again.
    std::vector<pollfd> m_polled;
    std::vector<WatchId> m_polledIds;
};

// A small pool of worker threads for blocking work (network fetches). Results go back to
// the main thread with RunLoop::main().post().
class BackgroundQueue {
public:
    static BackgroundQueue& shared();
    void async(std::function<void()> work);
    // Runs `work` on a worker and then `then` with its result on the main run loop.
    template <typename Result>
    void async(std::function<Result()> work, std::function<void(Result)> then) {
        async([work = std::move(work), then = std::move(then)]() mutable {
            auto result = std::make_shared<Result>(work());
            RunLoop::main().post([then = std::move(then), result]() mutable { then(std::move(*result)); });
        });
    }
    ~BackgroundQueue();

private:
    BackgroundQueue();
    void workerLoop();
    struct Job {
        std::function<void()> work;
        Observation backgroundWork; // ends after the work ran
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_work;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

} // namespace platform
