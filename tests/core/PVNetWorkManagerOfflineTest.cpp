#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PVNet.h"
#include "core/PVNetWorkManager.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/ui/views/Label.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "tests/support/TestEnvironment.h"
#include "web/NVWKWebView.h"

using platform::ReachabilityStatus;

namespace {

// A screen's view with its web view and pull-to-refresh header, and every empty-state
// notification as it is posted.
class OfflineCheckTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        screenView->addSubview(webView);
        webView->scrollView()->addSubview(header);
        for (const char* name : {"displayEmptyTemplate", "hideEmptyTemplate"}) {
            observations.push_back(platform::NotificationCenter::defaultCenter().addObserver(name, [this](const platform::Notification& n) {
                posted.push_back(n.name);
                senders.push_back(n.sender);
            }));
        }
    }
    // Starts a check on a new manager, as a failed page load does.
    std::shared_ptr<PVNetWorkManager> check() {
        auto manager = std::make_shared<PVNetWorkManager>();
        manager->monitoringNetWorkState(screenView, nullptr, webView);
        return manager;
    }
    static void network(ReachabilityStatus status) { parvela::test::reachability().setStatus(status); }
    // Waits for the monitor's next report to be handled, without moving the clock.
    void deliver() {
        size_t before = posted.size();
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] {
            platform::RunLoop::main().runDue();
            return posted.size() > before;
        }));
    }
    static bool isBanner(const platform::View& view) { return view.frame() == platform::Rect{62.5, 288.5, 250, 90}; }
    size_t bannersShown() const {
        size_t count = 0;
        for (const auto& view : screenView->subviews()) count += isBanner(*view);
        return count;
    }

    std::shared_ptr<platform::View> screenView = std::make_shared<platform::View>(platform::Rect{0, 0, 375, 667});
    std::shared_ptr<NVWKWebView> webView = std::make_shared<NVWKWebView>(platform::Rect{0, 64, 375, 554});
    std::shared_ptr<platform::PullToRefreshHeader> header = std::make_shared<platform::PullToRefreshHeader>([] {});
    std::vector<std::string> posted;
    std::vector<const void*> senders;
    std::vector<platform::Observation> observations;
};

} // namespace

TEST_F(OfflineCheckTest, ReachableAtFirstReportPostsHideAndShowsNoBanner) {
    auto manager = check();
    deliver();
    EXPECT_EQ(posted, std::vector<std::string>{"hideEmptyTemplate"});
    EXPECT_EQ(senders, std::vector<const void*>{manager.get()});
    EXPECT_EQ(bannersShown(), 0u);
    EXPECT_FALSE(manager->netView());
}

TEST_F(OfflineCheckTest, OfflineShowsTheBannerForTwoSecondsAndEndsTheRefresh) {
    network(ReachabilityStatus::NotReachable);
    header->beginRefreshing();
    auto manager = check();
    deliver();
    EXPECT_EQ(posted, std::vector<std::string>{"displayEmptyTemplate"});
    EXPECT_FALSE(header->isRefreshing());
    ASSERT_EQ(bannersShown(), 1u);
    const auto& banner = *manager->netView();
    EXPECT_DOUBLE_EQ(banner.alpha(), 0.7);
    EXPECT_DOUBLE_EQ(banner.layer().cornerRadius(), 15);
    ASSERT_EQ(banner.subviews().size(), 2u);
    EXPECT_EQ(banner.subviews()[0]->frame(), (platform::Rect{109, 10, 32, 32}));
    auto label = std::dynamic_pointer_cast<platform::Label>(banner.subviews()[1]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "似乎已断开与互联网的连接。");
    EXPECT_EQ(label->frame(), (platform::Rect{0, 52, 250, 32}));

    platform::RunLoop::main().advance(1.9);
    EXPECT_EQ(bannersShown(), 1u);
    platform::RunLoop::main().advance(0.1);
    EXPECT_EQ(bannersShown(), 0u);
}

TEST_F(OfflineCheckTest, ASecondOfflineReportToTheSameManagerShowsNoSecondBanner) {
    network(ReachabilityStatus::NotReachable);
    auto manager = check();
    deliver();
    platform::RunLoop::main().advance(2);
    header->beginRefreshing();
    platform::RunLoop::main().advance(0.3);
    // Every later request makes a request manager, which restarts the monitor.
    PVNet::shareNetWork().manager();
    deliver();
    EXPECT_EQ(posted, (std::vector<std::string>{"displayEmptyTemplate", "displayEmptyTemplate"}));
    EXPECT_EQ(bannersShown(), 0u);
    EXPECT_FALSE(header->isRefreshing());
}

TEST_F(OfflineCheckTest, TheNetworkComingBackRemovesTheBannerAtOnce) {
    network(ReachabilityStatus::NotReachable);
    check();
    deliver();
    network(ReachabilityStatus::ReachableViaWWAN);
    deliver();
    EXPECT_EQ(posted, (std::vector<std::string>{"displayEmptyTemplate", "hideEmptyTemplate"}));
    EXPECT_EQ(bannersShown(), 0u);
    platform::RunLoop::main().advance(2);
    EXPECT_EQ(bannersShown(), 0u);
    network(ReachabilityStatus::Unknown);
    deliver();
    EXPECT_EQ(posted.back(), "hideEmptyTemplate");
}

TEST_F(OfflineCheckTest, EachFailedLoadShowsItsOwnBannerOnceAndOnlyTheLatestCheckStays) {
    network(ReachabilityStatus::NotReachable);
    auto first = check();
    deliver();
    auto second = check();
    deliver();
    EXPECT_EQ(bannersShown(), 2u);
    EXPECT_EQ(senders.back(), second.get());
    posted.clear();
    senders.clear();
    network(ReachabilityStatus::ReachableViaWiFi);
    deliver();
    EXPECT_EQ(senders, std::vector<const void*>{second.get()});
    // The first manager's banner waits for its own timer.
    EXPECT_EQ(bannersShown(), 1u);
    platform::RunLoop::main().advance(2);
    EXPECT_EQ(bannersShown(), 0u);
}
