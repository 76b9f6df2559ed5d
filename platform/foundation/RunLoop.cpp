/*
 * Schedules and runs the main thread's tasks, timers, descriptor watches and real-time deadlines,
 * and feeds a small pool of worker threads whose results are posted back. Timers sit in a map
 * keyed by (due time, sequence), so the earliest is always first and ties keep their scheduling
 * order. Posts from other threads wait in an inbox under m_inboxMutex until takeInbox() moves them
 * into that map, which runNextDue() and nextDueTime() do first. runDue() runs the due deadlines,
 * then every due timer, then the turn observers. runOnce() adds a wait, handed to the
 * outer-iteration hook on the real clock or done by polling the watched descriptors and an
 * eventfd. Timer and watch handles hold weak pointers to the shared tables.
 */
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include "platform/foundation/ProcessState.h"

namespace platform {

RunLoop& RunLoop::main() {
    static RunLoop loop;
    // The flag makes the onReset registration happen once, on the first call, after the loop
    // exists; the registered callback puts the loop back on a fresh virtual clock.
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { loop.reset(ClockKind::Virtual); });
    return loop;
}

// The real clock starts at 0 here, and the constructing thread counts as main. The eventfd is
// non-blocking, so the draining read in pollWatches() never blocks; should eventfd fail, m_wakeFd
// is negative and wakePoll() writes nothing.
RunLoop::RunLoop()
    : m_realStart(realNow()), m_mainThread(std::this_thread::get_id()),
      m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

double RunLoop::realNow() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RunLoop::now() const {
    if (m_clockKind == ClockKind::Virtual) return m_virtualNow;
    return m_heldNow ? *m_heldNow : realNow() - m_realStart;
}

double* RunLoop::steppedClock() {
    if (m_clockKind == ClockKind::Virtual) return &m_virtualNow;
    return m_heldNow ? &*m_heldNow : nullptr;
}

void RunLoop::holdClock() {
    if (m_clockKind == ClockKind::Real && !m_heldNow) m_heldNow = now();
}

void RunLoop::releaseClock() {
    // m_realStart moves so that now() goes on from the held value: held 5.0 released at realNow()
    // 200.0 sets m_realStart to 195.0, and now() reads 5.0 at once.
    if (auto held = std::exchange(m_heldNow, std::nullopt)) m_realStart = realNow() - *held;
}

void RunLoop::reset(ClockKind kind) {
    // The dropped work goes after the lock: what its tasks hold may end timers or
    // background work as it goes.
    Timers droppedTimers;
    std::vector<Task> droppedInbox;
    std::lock_guard lock(m_inboxMutex);
    m_clockKind = kind;
    m_virtualNow = 0;
    m_heldNow.reset();
    m_realStart = realNow();
    // The contents are swapped rather than the shared pointer replaced, so existing timer handles
    // still reach this table, no longer find their ids and do nothing; m_sequence and
    // m_nextTimerId go on counting.
    std::swap(droppedTimers, *m_timers);
    droppedInbox.swap(m_inbox);
    m_wakeUp = nullptr;
    m_outerIteration = nullptr;
    m_outerCatchUp = nullptr;
    m_mainThread = std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    if (isMainThread()) {
        // The loop's own thread is not waiting: the outer loop finds the task due when it
        // next prepares, as it finds timers set from here, so no wake-up is needed.
        schedule(now(), std::move(task), 0);
        return;
    }
    // The hook is copied under the lock and called after it, since a hook that posts or sets a
    // hook would otherwise lock the non-recursive mutex twice.
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_inboxMutex);
        m_inbox.push_back(std::move(task));
        wakeUp = m_wakeUp;
        // runOnce() holds the same lock while it checks the inbox and sets m_polling, so a poll
        // either sees this task before it starts or is woken through the eventfd.
        wakePoll();
    }
    if (wakeUp) wakeUp();
}

void RunLoop::postAfter(double seconds, Task task) { schedule(now() + std::max(0.0, seconds), std::move(task), 0); }

Observation RunLoop::scheduleOnce(double seconds, Task task) {
    return timer(schedule(now() + std::max(0.0, seconds), std::move(task), 0));
}

Observation RunLoop::scheduleRepeating(double interval, Task task) {
    // A zero interval would keep the loop busy forever at one instant.
    double step = std::max(interval, 1e-3);
    return timer(schedule(now() + step, std::move(task), step));
}

// The handle keeps only a weak pointer and the id: after the loop is gone the lock fails, and
// after the timer ran or was dropped the id is missing and cancel() returns.
Observation RunLoop::timer(TimerId id) {
    return Observation([timers = std::weak_ptr<Timers>(m_timers), id] {
        if (auto alive = timers.lock()) alive->cancel(id);
    });
}

// The task is held by shared pointer so that runNextDue() can keep a copy running while the entry
// itself is moved back into the queue or cancelled.
RunLoop::TimerId RunLoop::schedule(double due, Task task, double interval) {
    Entry entry;
    entry.id = m_nextTimerId++;
    entry.task = std::make_shared<Task>(std::move(task));
    entry.interval = interval;
    TimerId id = entry.id;
    enqueue(due, std::move(entry));
    return id;
}

void RunLoop::enqueue(double due, Entry entry) {
    Key key{due, m_sequence++};
    m_timers->keyOfTimer[entry.id] = key;
    m_timers->queue.emplace(key, std::move(entry));
}

void RunLoop::Timers::cancel(TimerId id) {
    auto found = keyOfTimer.find(id);
    if (found == keyOfTimer.end()) return;
    auto cancelled = queue.extract(found->second);
    keyOfTimer.erase(found);
}

void RunLoop::takeInbox() {
    std::vector<Task> arrived;
    {
        std::lock_guard lock(m_inboxMutex);
        arrived.swap(m_inbox);
    }
    for (auto& task : arrived) schedule(now(), std::move(task), 0);
}

bool RunLoop::runNextDue(double limit, bool moveVirtualClock) {
    takeInbox();
    if (m_timers->queue.empty() || m_timers->queue.begin()->first.first > limit) return false;
    auto node = m_timers->queue.extract(m_timers->queue.begin());
    Entry& entry = node.mapped();
    double due = node.key().first;
    // The id mapping goes before the task runs, so a cancel from inside the task finds nothing for
    // a one-shot timer, or only the new key of a repeating one.
    m_timers->keyOfTimer.erase(entry.id);
    if (double* clock = steppedClock(); moveVirtualClock && clock && due > *clock) *clock = due;
    // Copied out before the entry is moved into enqueue(); the extracted node keeps a one-shot
    // entry alive until return.
    auto task = entry.task;
    // The next due time is never earlier than now(): due 1.0, interval 0.5 and a real clock at 3.2
    // give 3.2, not 1.5, so a late loop runs one catch-up rather than a burst.
    if (entry.interval > 0) {
        // Rescheduled before it runs, so that the task may cancel its own timer.
        enqueue(std::max(due + entry.interval, now()), std::move(entry));
    }
    (*task)();
    return true;
}

void RunLoop::advance(double seconds) {
    double* clock = steppedClock();
    if (!clock) {
        runDue();
        return;
    }
    // Example: the clock at 0 with timers due at 0.3 and 0.7; advance(1) runs them with the clock
    // at 0.3, then 0.7, and leaves it at 1.0.
    double target = *clock + std::max(0.0, seconds);
    bool ran = false;
    while (runNextDue(target, true)) ran = true;
    // A nested wait inside may have moved the clock past the target already (or released it).
    if ((clock = steppedClock())) *clock = std::max(*clock, target);
    if (ran) turnEnded();
}

void RunLoop::sleepFor(double seconds) {
    if (seconds <= 0) return;
    if (m_clockKind == ClockKind::Virtual) {
        m_virtualNow += seconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool RunLoop::runDue() {
    bool ran = runDueWork();
    if (ran) turnEnded();
    return ran;
}

bool RunLoop::runDueWork() {
    bool ran = runDueDeadlines();
    while (runNextDue(now(), false)) ran = true;
    return ran;
}

// The handler is held by shared pointer so runReady() can keep it alive while it ends its own
// watch; each change to the set bumps generation, which tells the driver to fetch ioWatches()
// again.
Observation RunLoop::watchFileDescriptor(int fd, IoEvents interest, IoHandler handler) {
    WatchId id = m_watches->nextId++;
    m_watches->descriptors[id] = {fd, interest, std::make_shared<IoHandler>(std::move(handler))};
    ++m_watches->generation;
    return Observation([watches = std::weak_ptr<Watches>(m_watches), id] {
        auto alive = watches.lock();
        if (alive && alive->descriptors.erase(id)) ++alive->generation;
    });
}

Observation RunLoop::watchRealTimeDeadline(double seconds, Task task) {
    WatchId id = m_watches->nextId++;
    double due = realNow() + (std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0);
    m_watches->deadlines.emplace(std::pair{due, id}, std::move(task));
    m_watches->deadlineOf[id] = due;
    return Observation([watches = std::weak_ptr<Watches>(m_watches), id] {
        auto alive = watches.lock();
        if (!alive) return;
        auto found = alive->deadlineOf.find(id);
        if (found == alive->deadlineOf.end()) return;
        alive->deadlines.erase({found->second, id});
        alive->deadlineOf.erase(found);
    });
}

std::optional<double> RunLoop::nextDeadline() const {
    if (m_watches->deadlines.empty()) return std::nullopt;
    return m_watches->deadlines.begin()->first.first;
}

bool RunLoop::runDueDeadlines() {
    if (m_watches->deadlines.empty()) return false;
    bool ran = false;
    const double current = realNow();
    // Only those due when this began: a task that sets a new deadline of 0 waits a turn.
    // Usually one is due: it needs no list.
    std::optional<Task> first;
    std::vector<Task> more;
    auto& deadlines = m_watches->deadlines;
    // Each due entry leaves both maps before any task runs, so the tasks may add or end deadlines
    // while they run.
    while (!deadlines.empty() && deadlines.begin()->first.first <= current) {
        m_watches->deadlineOf.erase(deadlines.begin()->first.second);
        Task task = std::move(deadlines.begin()->second);
        deadlines.erase(deadlines.begin());
        if (first) {
            more.push_back(std::move(task));
        } else {
            first = std::move(task);
        }
    }
    if (first) {
        (*first)();
        ran = true;
    }
    for (auto& task : more) task();
    return ran;
}

void RunLoop::ioWatches(DriverKey, std::vector<IoWatch>& watches) const {
    watches.clear();
    for (const auto& [id, descriptor] : m_watches->descriptors) watches.push_back({id, descriptor.fd, descriptor.interest});
}

std::uint64_t RunLoop::ioWatchGeneration(DriverKey) const { return m_watches->generation; }

std::size_t RunLoop::ioWatchCount() const { return m_watches->descriptors.size(); }

// Only the bits the watch asked for pass, plus ioFailed: a readable watch reported writable and
// failed gets ioFailed alone, and one reported only writable is skipped.
bool RunLoop::runReady(DriverKey, std::span<const IoReady> ready) {
    bool ran = false;
    for (const IoReady& entry : ready) {
        auto found = m_watches->descriptors.find(entry.id);
        if (found == m_watches->descriptors.end()) continue;
        IoEvents events = entry.events & (found->second.interest | ioFailed);
        if (!events) continue;
        auto handler = found->second.handler; // the handler may end its own watch
        (*handler)(events);
        ran = true;
    }
    if (runDueWork()) ran = true;
    if (ran) turnEnded();
    return ran;
}

// The eventfd counter adds up writes, so several wakes before a poll ends are drained by one read.
void RunLoop::wakePoll() {
    if (!m_polling || m_wakeFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
}

bool RunLoop::pollWatches(double seconds) {
    auto& polled = m_polled;
    auto& ids = m_polledIds;
    polled.clear();
    ids.clear();
    // Slot 0 is the wake-up descriptor, so ids[i - 1] belongs to polled[i].
    polled.push_back({m_wakeFd, POLLIN, 0});
    for (const auto& [id, descriptor] : m_watches->descriptors) {
        short events = 0;
        if (descriptor.interest & ioReadable) events |= POLLIN;
        if (descriptor.interest & ioWritable) events |= POLLOUT;
        polled.push_back({descriptor.fd, events, 0});
        ids.push_back(id);
    }
    // Rounded up, so that a deadline waited for is due when the poll ends.
    double milliseconds = std::ceil(std::max(0.0, seconds) * 1000);
    // 0.0004 seconds becomes 1 ms, not 0; the cap keeps the cast inside int.
    int timeout = milliseconds >= 1e9 ? 1'000'000'000 : static_cast<int>(milliseconds);
    int count = ::poll(polled.data(), polled.size(), timeout);
    {
        std::lock_guard lock(m_inboxMutex);
        m_polling = false;
    }
    if (count <= 0) return false;
    if (polled[0].revents) {
        std::uint64_t drained = 0;
        [[maybe_unused]] auto read = ::read(m_wakeFd, &drained, sizeof drained);
    }
    std::vector<IoReady> ready;
    for (std::size_t i = 1; i < polled.size(); ++i) {
        const short revents = polled[i].revents;
        if (!revents) continue;
        IoEvents events = 0;
        if (revents & POLLIN) events |= ioReadable;
        if (revents & POLLOUT) events |= ioWritable;
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) events |= ioFailed;
        ready.push_back({ids[i - 1], events});
    }
    if (ready.empty()) return false;
    return runReady({}, ready);
}

Observation RunLoop::addTurnObserver(Task observer) { return m_turnObservers.add(std::move(observer)); }

void RunLoop::turnEnded() {
    m_turnObservers.forEach([](const Task& observer) { observer(); });
}

Observation RunLoop::beginBackgroundWork() {
    {
        std::lock_guard lock(m_inboxMutex);
        ++m_backgroundWork;
    }
    return Observation([this] {
        std::lock_guard lock(m_inboxMutex);
        --m_backgroundWork;
        // Ending background work wakes a headless wait, which then checks again whether anything
        // is left to wait for.
        wakePoll();
    });
}

bool RunLoop::runOnce(double realTimeoutSeconds) {
    if (runDue()) return true;

    if (m_clockKind == ClockKind::Real && m_outerIteration) {
        double wait = realTimeoutSeconds;
        // The outer iteration waits no longer than the next due work: a 1.0 s bound with work due
        // in 0.2 s gives 0.2.
        if (auto next = nextDueTime()) wait = std::min(wait, std::max(0.0, *next - now()));
        m_outerIteration(wait);
        return runDue();
    }

    // Headless: wait on the watched descriptors and for posts from other threads, until
    // the earliest real-time deadline, the next timer (real clock) or the bound.
    const double waitEnd = realNow() + std::max(0.0, realTimeoutSeconds);
    for (;;) {
        double wait = 0;
        {
            std::lock_guard lock(m_inboxMutex);
            // On the virtual clock with timers pending and no background work, wait stays 0 and
            // the clock jumps below. Timer due times are on the loop clock and deadlines on the
            // steady clock, hence now() and realNow() side by side.
            bool waitForOthers = m_clockKind == ClockKind::Real || m_backgroundWork > 0 || m_timers->queue.empty();
            if (m_inbox.empty() && waitForOthers) {
                wait = waitEnd - realNow();
                if (m_clockKind == ClockKind::Real && !m_timers->queue.empty()) {
                    wait = std::min(wait, m_timers->queue.begin()->first.first - now());
                }
                if (auto deadline = nextDeadline()) wait = std::min(wait, *deadline - realNow());
                wait = std::max(0.0, wait);
            }
            m_polling = wait > 0;
        }
        // With no descriptors and no wait the poll is skipped; with descriptors, a zero wait still
        // checks them once.
        if (wait <= 0 && m_watches->descriptors.empty()) break;
        if (pollWatches(wait)) return true;
        // A wake-up without work (background work ended) waits on for what remains.
        std::lock_guard lock(m_inboxMutex);
        // A post, a zero wait, the end of the bound, a due deadline or a due real-clock timer ends
        // the wait; anything else was a bare wake-up and waits on.
        if (!m_inbox.empty() || wait <= 0 || realNow() >= waitEnd) break;
        if (auto deadline = nextDeadline(); deadline && *deadline <= realNow()) break;
        if (m_clockKind == ClockKind::Real && !m_timers->queue.empty() && m_timers->queue.begin()->first.first <= now()) break;
    }
    if (runDue()) return true;
    // On the virtual clock with nothing else to wait for, time jumps to the next timer.
    if (m_clockKind == ClockKind::Virtual && !m_timers->queue.empty()) {
        return runNextDue(m_timers->queue.begin()->first.first, true);
    }
    return false;
}

// The bound is on the steady clock whichever the loop's clock, and each step waits at most 0.05 s,
// so done() is checked often even when nothing arrives.
bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    while (!done()) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        runOnce(std::min(left, 0.05));
    }
    return done();
}

std::optional<double> RunLoop::nextDueTime() {
    takeInbox();
    std::optional<double> next;
    if (!m_timers->queue.empty()) next = m_timers->queue.begin()->first.first;
    if (auto deadline = nextDeadline(); deadline && m_clockKind == ClockKind::Real) {
        // A steady-clock deadline becomes loop time by subtracting m_realStart: a deadline at
        // 1005.0 with m_realStart 1000.0 counts as 5.0.
        double due = *deadline - m_realStart;
        next = next ? std::min(*next, due) : due;
    }
    return next;
}

void RunLoop::setWakeUpHook(std::function<void()> hook) {
    std::lock_guard lock(m_inboxMutex);
    m_wakeUp = std::move(hook);
}

void RunLoop::setOuterIterationHook(DriverKey, std::function<void(double)> hook) { m_outerIteration = std::move(hook); }

void RunLoop::letOuterLoopCatchUp(double quietSeconds, double boundSeconds) {
    if (m_outerCatchUp) m_outerCatchUp(quietSeconds, boundSeconds);
}

void RunLoop::setOuterCatchUpHook(DriverKey, std::function<void(double, double)> hook) {
    m_outerCatchUp = std::move(hook);
}

BackgroundQueue& BackgroundQueue::shared() {
    // The run loop is made first, so that it outlives the workers posting to it.
    RunLoop::main();
    static BackgroundQueue queue;
    return queue;
}

BackgroundQueue::BackgroundQueue() {
    // Between two and four workers: an unknown count (0) gives 2, sixteen cores give 4.
    unsigned count = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { workerLoop(); });
}

// Workers return only once the queue is empty, so jobs queued before destruction still run before
// the joins end.
BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& thread : m_threads) thread.join();
}

void BackgroundQueue::async(std::function<void()> work) {
    Observation backgroundWork = RunLoop::main().beginBackgroundWork();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back({std::move(work), std::move(backgroundWork)});
    }
    m_changed.notify_one();
}

void BackgroundQueue::workerLoop() {
    for (;;) {
        // The job is declared inside the loop, so it and its token end after work() and any post
        // it made, before the next wait.
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_stopping && m_work.empty()) return;
            job = std::move(m_work.front());
            m_work.pop_front();
        }
        job.work();
    }
}

} // namespace platform
