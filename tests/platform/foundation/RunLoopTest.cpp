#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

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
    RunLoop::TimerId id = 0;
    id = loop.scheduleRepeating(0.25, [&] {
        if (++fired == 3) loop.cancel(id);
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
    auto id = loop.postAfter(1, [&] { ran = true; });
    loop.cancel(id);
    loop.cancel(id);
    loop.cancel(12345);
    loop.advance(2);
    EXPECT_FALSE(ran);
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
    auto id = loop.addTurnObserver([&] { seen.push_back("turn"); });
    loop.post([&] { seen.push_back("a"); });
    loop.post([&] { seen.push_back("b"); });
    loop.runDue();
    loop.runDue(); // nothing ran: no turn
    loop.postAfter(1, [&] { seen.push_back("c"); });
    loop.advance(0.5);
    loop.advance(1);
    loop.removeTurnObserver(id);
    loop.post([&] { seen.push_back("d"); });
    loop.runDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "turn", "c", "turn", "d"}));
}
