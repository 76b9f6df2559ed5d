#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

using platform::RunLoop;

TEST(RunLoop, VirtualClockRunsTimersInTimeOrderAtTheirOwnTime) {
    auto& loop = RunLoop::main();
    std::string order;
    std::vector<double> times;
    loop.postAfter(2.0, [&] { order += "c"; times.push_back(loop.now()); });
    loop.postAfter(0.5, [&] { order += "a"; times.push_back(loop.now()); });
    loop.postAfter(0.5, [&] { order += "b"; times.push_back(loop.now()); });
    loop.advance(1.0);
    EXPECT_EQ(order, "ab");
    loop.advance(0.99);
    EXPECT_EQ(order, "ab");
    loop.advance(0.01);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(times, (std::vector<double>{0.5, 0.5, 2.0}));
    EXPECT_DOUBLE_EQ(loop.now(), 2.0);
}

TEST(RunLoop, RepeatingTimerFiresEachIntervalUntilCancelledEvenFromItself) {
    auto& loop = RunLoop::main();
    int fired = 0;
    platform::Observation timer;
    timer = loop.scheduleRepeating(0.25, [&] {
        if (++fired == 3) timer.end();
    });
    loop.advance(10);
    EXPECT_EQ(fired, 3);
}

TEST(RunLoop, WorkScheduledWhileAdvancingRunsWhenItFallsDue) {
    auto& loop = RunLoop::main();
    std::vector<double> times;
    loop.postAfter(1, [&] {
        times.push_back(loop.now());
        loop.postAfter(1, [&] { times.push_back(loop.now()); });
        loop.post([&] { times.push_back(loop.now()); });
    });
    loop.advance(5);
    EXPECT_EQ(times, (std::vector<double>{1, 1, 2}));
}

TEST(RunLoop, CancelledWorkNeverRuns) {
    auto& loop = RunLoop::main();
    bool ran = false;
    auto timer = loop.scheduleOnce(1, [&] { ran = true; });
    timer.end();
    timer.end();
    loop.advance(2);
    EXPECT_FALSE(ran);
}

// A timer's task may hold another timer: when the task goes (its timer ended, or dropped
// by a reset), the timer it held ends with it, while the loop is still settling its queue.
TEST(RunLoop, ATimerHeldByAnotherTimersTaskEndsWhenThatTaskGoes) {
    auto& loop = RunLoop::main();
    bool heldRan = false;
    auto holdBy = [&](platform::Observation& holder) {
        auto held = std::make_shared<platform::Observation>(loop.scheduleOnce(2, [&] { heldRan = true; }));
        holder = loop.scheduleOnce(1, [held] {});
    };
    platform::Observation ended;
    holdBy(ended);
    ended.end();
    platform::Observation dropped;
    holdBy(dropped);
    loop.reset();
    loop.advance(3);
    EXPECT_FALSE(heldRan);
}

// Ending a timer the loop no longer has does nothing, to a timer made after it either.
TEST(RunLoop, EndingATimerThatRanOrWasDroppedLeavesLaterTimersAlone) {
    auto& loop = RunLoop::main();
    platform::Observation ran = loop.scheduleOnce(1, [] {});
    loop.advance(1);
    platform::Observation dropped = loop.scheduleOnce(1, [] {});
    loop.reset();
    int later = 0;
    platform::Observation first = loop.scheduleOnce(1, [&] { ++later; });
    platform::Observation second = loop.scheduleOnce(1, [&] { ++later; });
    ran.end();
    dropped.end();
    loop.advance(2);
    EXPECT_EQ(later, 2);
}

TEST(RunLoop, NestedRunOnceInsideAPostedTaskRunsLaterWorkAndReturns) {
    auto& loop = RunLoop::main();
    std::string order;
    loop.post([&] {
        order += "outer-start ";
        bool answered = false;
        loop.postAfter(0.3, [&] {
            order += "answer ";
            answered = true;
        });
        loop.post([&] { order += "other "; });
        while (!answered) ASSERT_TRUE(loop.runOnce());
        order += "outer-end";
    });
    loop.advance(0);
    EXPECT_EQ(order, "outer-start other answer outer-end");
    EXPECT_DOUBLE_EQ(loop.now(), 0.3);
}

TEST(RunLoop, NestedWaitPrefersBackgroundResultsToJumpingTheClock) {
    auto& loop = RunLoop::main();
    bool timerFired = false;
    loop.postAfter(60, [&] { timerFired = true; });
    std::optional<int> result;
    platform::BackgroundQueue::shared().async<int>([] { return 42; }, [&](int value) { result = value; });
    ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(timerFired);
    EXPECT_DOUBLE_EQ(loop.now(), 0);
}

TEST(RunLoop, PostsFromOtherThreadsRunOnTheMainThreadInOrder) {
    auto& loop = RunLoop::main();
    std::vector<int> seen;
    std::atomic<bool> allMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&, i] {
                if (!loop.isMainThread()) allMain = false;
                seen.push_back(i);
            });
        }
    });
    worker.join();
    loop.runDue();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_TRUE(allMain);
}

TEST(RunLoop, RealClockRunsDelayedWorkAfterItsDelay) {
    auto& loop = RunLoop::main();
    loop.reset(RunLoop::ClockKind::Real);
    bool ran = false;
    loop.postAfter(0.02, [&] { ran = true; });
    EXPECT_FALSE(loop.runDue());
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 5));
    EXPECT_GE(loop.now(), 0.02);
}

TEST(RunLoop, TurnObserversRunAfterEachTurnThatRanWorkUntilRemoved) {
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> seen;
    auto turns = loop.addTurnObserver([&] { seen.push_back("turn"); });
    loop.post([&] { seen.push_back("a"); });
    loop.post([&] { seen.push_back("b"); });
    loop.runDue();
    loop.runDue(); // nothing ran: no turn
    loop.postAfter(1, [&] { seen.push_back("c"); });
    loop.advance(0.5);
    loop.advance(1);
    turns.end();
    loop.post([&] { seen.push_back("d"); });
    loop.runDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "turn", "c", "turn", "d"}));
}

namespace {

// A pipe whose ends close with the object.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void write() { EXPECT_EQ(::write(ends[1], "x", 1), 1); }
    bool drain() {
        char bytes[16];
        return ::read(ends[0], bytes, sizeof bytes) > 0;
    }
    int readEnd() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

const RunLoop::ClockKind bothClocks[] = {RunLoop::ClockKind::Virtual, RunLoop::ClockKind::Real};

} // namespace

TEST(RunLoop, AWatchedDescriptorRunsItsHandlerInANestedWaitUntilTheWatchEnds) {
    for (RunLoop::ClockKind clock : bothClocks) {
        auto& loop = RunLoop::main();
        loop.reset(clock);
        Pipe pipe;
        std::vector<RunLoop::IoEvents> seen;
        platform::Observation watch = loop.watchFileDescriptor(pipe.readEnd(), RunLoop::ioReadable, [&](RunLoop::IoEvents ready) {
            seen.push_back(ready);
            pipe.drain();
        });
        EXPECT_FALSE(loop.runOnce(0.01));
        std::thread writer([&] { pipe.write(); });
        EXPECT_TRUE(loop.runUntil([&] { return !seen.empty(); }, 5));
        writer.join();
        EXPECT_EQ(seen, std::vector<RunLoop::IoEvents>{RunLoop::ioReadable});

        watch.end();
        pipe.write();
        loop.runOnce(0.02);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(loop.ioWatchCount(), 0u);
    }
}

TEST(RunLoop, WatchesOutliveAReset) {
    auto& loop = RunLoop::main();
    Pipe pipe;
    int calls = 0;
    platform::Observation watch = loop.watchFileDescriptor(pipe.readEnd(), RunLoop::ioReadable, [&](RunLoop::IoEvents) {
        ++calls;
        pipe.drain();
    });
    bool deadlineRan = false;
    platform::Observation deadline = loop.watchRealTimeDeadline(0, [&] { deadlineRan = true; });
    loop.reset(RunLoop::ClockKind::Real);
    pipe.write();
    EXPECT_TRUE(loop.runUntil([&] { return calls == 1 && deadlineRan; }, 5));
}

// A held real clock stands still whatever the time, moves as far as it is advanced
// (running the work due on the way, at its time), and runs on from there once released.
TEST(RunLoop, AHeldRealClockMovesOnlyWhenAdvancedAndRunsOnFromWhereItStands) {
    auto& loop = RunLoop::main();
    loop.reset(RunLoop::ClockKind::Real);
    std::vector<double> ranAt;
    loop.holdClock();
    const double held = loop.now();
    loop.postAfter(0.5, [&] { ranAt.push_back(loop.now()); });
    loop.postAfter(0.8, [&] { ranAt.push_back(loop.now()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.runDue();
    EXPECT_EQ(loop.now(), held);
    loop.advance(0.6);
    EXPECT_EQ(loop.now(), held + 0.6);
    ASSERT_EQ(ranAt.size(), 1u);
    EXPECT_NEAR(ranAt[0], held + 0.5, 1e-9) << "run at its own time";
    loop.releaseClock();
    EXPECT_GE(loop.now(), held + 0.6);
    EXPECT_TRUE(loop.runUntil([&] { return ranAt.size() == 2; }, 20));
    loop.reset();
}

TEST(RunLoop, ARealTimeDeadlineIsNeitherHurriedNorHeldByTheVirtualClock) {
    auto& loop = RunLoop::main();
    bool ran = false;
    bool endedRan = false;
    platform::Observation ended = loop.watchRealTimeDeadline(0.01, [&] { endedRan = true; });
    ended.end();
    const auto start = std::chrono::steady_clock::now();
    platform::Observation deadline = loop.watchRealTimeDeadline(0.05, [&] { ran = true; });
    loop.advance(3600);
    EXPECT_FALSE(ran);
    // A virtual timer far off does not make the wait jump past the deadline either.
    loop.postAfter(7200, [] {});
    auto token = loop.beginBackgroundWork();
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 5));
    // Not hurried: a lower bound on real time, which a loaded machine only makes longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(endedRan);
}

TEST(RunLoop, NestedWaitOnTheVirtualClockWaitsForADescriptorWhileWorkIsOutstanding) {
    auto& loop = RunLoop::main();
    Pipe pipe;
    bool timerFired = false;
    loop.postAfter(60, [&] { timerFired = true; });
    auto request = loop.beginBackgroundWork(); // as a request in flight holds
    bool answered = false;
    platform::Observation watch = loop.watchFileDescriptor(pipe.readEnd(), RunLoop::ioReadable, [&](RunLoop::IoEvents) {
        pipe.drain();
        answered = true;
        request.end();
    });
    std::thread server([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the peer, not the test, takes its time
        pipe.write();
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }, 5));
    server.join();
    EXPECT_FALSE(timerFired);
    EXPECT_DOUBLE_EQ(loop.now(), 0);
}
