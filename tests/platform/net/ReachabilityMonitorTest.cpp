#include "platform/net/ReachabilityMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/net/GioReachabilitySource.h"

namespace platform {
namespace {

using Status = ReachabilityStatus;

class ReachabilityMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { monitor().setSource(source); }
    void TearDown() override {
        monitor().setStatusHandler({});
        monitor().setSource(nullptr);
    }

    static ReachabilityMonitor& monitor() { return ReachabilityMonitor::shared(); }
    static RunLoop& loop() { return RunLoop::main(); }

    // A handler that records what it hears, and whether it heard it on the main thread.
    ReachabilityMonitor::StatusHandler recorder(std::vector<Status>& reports) {
        return [this, &reports](Status status) {
            reports.push_back(status);
            if (!loop().isMainThread()) offMainThread = true;
        };
    }

    std::shared_ptr<ControlledReachabilitySource> source = std::make_shared<ControlledReachabilitySource>(Status::NotReachable);
    bool offMainThread = false;
};

TEST_F(ReachabilityMonitorTest, StartReportsTheCurrentStatusOnceToTheHandlerOfTheTurn) {
    std::vector<Status> reports;
    monitor().start();
    // Installed after the start, in the same turn: the report has not come yet.
    monitor().setStatusHandler(recorder(reports));
    EXPECT_TRUE(reports.empty());

    loop().runDue();
    loop().runDue();

    EXPECT_EQ(reports, std::vector<Status>{Status::NotReachable});
    EXPECT_EQ(monitor().status(), Status::NotReachable);
    EXPECT_FALSE(offMainThread);
}

TEST_F(ReachabilityMonitorTest, ARestartReportsAgainToTheReplacingHandlerOnly) {
    std::vector<Status> first;
    std::vector<Status> second;
    monitor().setStatusHandler(recorder(first));
    monitor().start();
    loop().runDue();

    monitor().setStatusHandler(recorder(second));
    monitor().start();
    loop().runDue();
    source->setStatus(Status::ReachableViaWWAN);
    loop().runDue();

    EXPECT_EQ(first, std::vector<Status>{Status::NotReachable});
    EXPECT_EQ(second, (std::vector<Status>{Status::NotReachable, Status::ReachableViaWWAN}));
}

TEST_F(ReachabilityMonitorTest, ChangesFromAnyThreadAreReportedOnTheMainRunLoopWhenTheyDiffer) {
    std::vector<Status> reports;
    monitor().setStatusHandler(recorder(reports));
    monitor().start();
    loop().runDue();

    std::thread([&]() {
        source->setStatus(Status::ReachableViaWiFi);
        source->setStatus(Status::ReachableViaWiFi); // no change: not reported again
        source->setStatus(Status::NotReachable);
    }).join();
    EXPECT_EQ(reports.size(), 1u); // nothing runs before the loop does
    loop().runDue();

    EXPECT_EQ(reports, (std::vector<Status>{Status::NotReachable, Status::ReachableViaWiFi, Status::NotReachable}));
    EXPECT_FALSE(offMainThread);
}

TEST_F(ReachabilityMonitorTest, StopDropsReportsOnTheirWayAndLaterChanges) {
    std::vector<Status> reports;
    monitor().setStatusHandler(recorder(reports));
    monitor().start();
    monitor().stop();
    source->setStatus(Status::ReachableViaWiFi);
    loop().runDue();

    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(source->isStarted());
    EXPECT_FALSE(monitor().isRunning());
}

TEST_F(ReachabilityMonitorTest, AHeldReadReportsWhenAnsweredAndOnlyForTheLatestStart) {
    std::vector<Status> reports;
    monitor().setStatusHandler(recorder(reports));
    source->setHoldsReads(true);
    monitor().start();
    monitor().start();
    loop().runDue();
    EXPECT_TRUE(reports.empty());

    source->releaseReads();
    loop().runDue();

    EXPECT_EQ(reports, std::vector<Status>{Status::NotReachable});
}

// The system's own monitor, driven by its own GLib context: a start yields a status on
// the main run loop whether or not anything iterates GLib's default context.
TEST_F(ReachabilityMonitorTest, SystemNetworkMonitorReportsADefiniteStatus) {
    std::vector<Status> reports;
    monitor().setSource(std::make_shared<GioReachabilitySource>());
    monitor().setStatusHandler(recorder(reports));
    monitor().start();

    ASSERT_TRUE(loop().runUntil([&]() { return !reports.empty(); }));
    EXPECT_NE(reports.front(), Status::Unknown);
    EXPECT_FALSE(offMainThread);
}

// Every request restarts the monitor: once the watcher knows the status, a read answers
// from it at once, on the caller's thread, with no round trip through the watcher's.
TEST_F(ReachabilityMonitorTest, ASystemReadAnswersFromTheLastStatusAtOnceOnceKnown) {
    GioReachabilitySource system;
    std::atomic<bool> firstAnswered = false;
    system.readStatus([&](Status) { firstAnswered = true; });
    ASSERT_TRUE(loop().runUntil([&]() { return firstAnswered.load(); }));

    std::optional<std::thread::id> answeredOn;
    system.readStatus([&](Status) { answeredOn = std::this_thread::get_id(); });
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

} // namespace
} // namespace platform
