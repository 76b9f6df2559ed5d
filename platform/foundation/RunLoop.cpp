#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace platform {

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : m_realStart(realNow()), m_mainThread(std::this_thread::get_id()) {}

double RunLoop::realNow() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RunLoop::now() const {
    return m_clockKind == ClockKind::Virtual ? m_virtualNow : realNow() - m_realStart;
}

void RunLoop::reset(ClockKind kind) {
    std::lock_guard lock(m_inboxMutex);
    m_clockKind = kind;
    m_virtualNow = 0;
    m_realStart = realNow();
    m_queue.clear();
    m_keyOfTimer.clear();
    m_inbox.clear();
    m_wakeUp = nullptr;
    m_outerIteration = nullptr;
    m_mainThread = std::this_thread::get_id();
}

void RunLoop::post(Task task) {
    if (isMainThread()) {
        schedule(now(), std::move(task), 0);
        if (m_wakeUp) m_wakeUp();
        return;
    }
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_inboxMutex);
        m_inbox.push_back(std::move(task));
        wakeUp = m_wakeUp;
    }
    m_inboxChanged.notify_all();
    if (wakeUp) wakeUp();
}

RunLoop::TimerId RunLoop::postAfter(double seconds, Task task) {
    return schedule(now() + std::max(0.0, seconds), std::move(task), 0);
}

RunLoop::TimerId RunLoop::scheduleRepeating(double interval, Task task) {
    // A zero interval would keep the loop busy forever at one instant.
    double step = std::max(interval, 1e-3);
    return schedule(now() + step, std::move(task), step);
}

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
    m_keyOfTimer[entry.id] = key;
    m_queue.emplace(key, std::move(entry));
}

void RunLoop::cancel(TimerId id) {
    auto it = m_keyOfTimer.find(id);
    if (it == m_keyOfTimer.end()) return;
    m_queue.erase(it->second);
    m_keyOfTimer.erase(it);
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
    if (m_queue.empty() || m_queue.begin()->first.first > limit) return false;
    auto node = m_queue.extract(m_queue.begin());
    Entry& entry = node.mapped();
    double due = node.key().first;
    m_keyOfTimer.erase(entry.id);
    if (moveVirtualClock && m_clockKind == ClockKind::Virtual && due > m_virtualNow) m_virtualNow = due;
    auto task = entry.task;
    if (entry.interval > 0) {
        // Rescheduled before it runs, so that the task may cancel its own timer.
        enqueue(std::max(due + entry.interval, now()), std::move(entry));
    }
    (*task)();
    return true;
}

void RunLoop::advance(double seconds) {
    if (m_clockKind != ClockKind::Virtual) {
        runDue();
        return;
    }
    double target = m_virtualNow + std::max(0.0, seconds);
    bool ran = false;
    while (runNextDue(target, true)) ran = true;
    // A nested wait inside may have moved the clock past the target already.
    m_virtualNow = std::max(m_virtualNow, target);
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
    bool ran = false;
    while (runNextDue(now(), false)) ran = true;
    if (ran) turnEnded();
    return ran;
}

RunLoop::ObserverId RunLoop::addTurnObserver(Task observer) {
    ObserverId id = m_nextObserverId++;
    m_turnObservers.emplace_back(id, std::make_shared<Task>(std::move(observer)));
    return id;
}

void RunLoop::removeTurnObserver(ObserverId id) {
    std::erase_if(m_turnObservers, [id](const auto& entry) { return entry.first == id; });
}

void RunLoop::turnEnded() {
    // A copy: an observer may add or remove observers.
    auto observers = m_turnObservers;
    for (auto& [id, observer] : observers) (*observer)();
}

std::shared_ptr<void> RunLoop::beginBackgroundWork() {
    {
        std::lock_guard lock(m_inboxMutex);
        ++m_backgroundWork;
    }
    return std::shared_ptr<void>(nullptr, [this](void*) {
        {
            std::lock_guard lock(m_inboxMutex);
            --m_backgroundWork;
        }
        m_inboxChanged.notify_all();
    });
}

bool RunLoop::runOnce(double realTimeoutSeconds) {
    if (runDue()) return true;

    if (m_clockKind == ClockKind::Real && m_outerIteration) {
        double wait = realTimeoutSeconds;
        if (auto next = nextDueTime()) wait = std::min(wait, std::max(0.0, *next - now()));
        m_outerIteration(wait);
        return runDue();
    }

    using Clock = std::chrono::steady_clock;
    auto secondsFromNow = [](double seconds) {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    Clock::time_point deadline = secondsFromNow(realTimeoutSeconds);
    {
        std::unique_lock lock(m_inboxMutex);
        for (;;) {
            if (!m_inbox.empty()) break;
            bool waitForOtherThreads = m_clockKind == ClockKind::Real || m_backgroundWork > 0 || m_queue.empty();
            if (!waitForOtherThreads) break;
            Clock::time_point until = deadline;
            if (m_clockKind == ClockKind::Real && !m_queue.empty()) {
                until = std::min(until, secondsFromNow(std::max(0.0, m_queue.begin()->first.first - now())));
            }
            if (m_inboxChanged.wait_until(lock, until) == std::cv_status::timeout) break;
        }
    }
    if (runDue()) return true;
    // On the virtual clock with nothing else to wait for, time jumps to the next timer.
    if (m_clockKind == ClockKind::Virtual && !m_queue.empty()) {
        return runNextDue(m_queue.begin()->first.first, true);
    }
    return false;
}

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
    if (m_queue.empty()) return std::nullopt;
    return m_queue.begin()->first.first;
}

void RunLoop::setWakeUpHook(std::function<void()> hook) {
    std::lock_guard lock(m_inboxMutex);
    m_wakeUp = std::move(hook);
}

void RunLoop::setOuterIterationHook(std::function<void(double)> hook) { m_outerIteration = std::move(hook); }

BackgroundQueue& BackgroundQueue::shared() {
    // The run loop is made first, so that it outlives the workers posting to it.
    RunLoop::main();
    static BackgroundQueue queue;
    return queue;
}

BackgroundQueue::BackgroundQueue() {
    unsigned count = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { workerLoop(); });
}

BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& thread : m_threads) thread.join();
}

void BackgroundQueue::async(std::function<void()> work) {
    auto token = RunLoop::main().beginBackgroundWork();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([work = std::move(work), token]() { work(); });
    }
    m_changed.notify_one();
}

void BackgroundQueue::workerLoop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_stopping && m_work.empty()) return;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
}

} // namespace platform
