#include <gtest/gtest.h>

#include <memory>

#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/platform/components/LocalTime.h"

using namespace platform;
using parvela::test::localDate;

namespace {

class PullToRefreshHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Content shorter than the scroll view: the header must still make it pullable.
        scrollView->setContentSize({320, 100});
        header->setClock([this]() { return now; });
        scrollView->addSubview(header);
    }

    // A finger pulling the content down by `distance` and letting go.
    void pullAndRelease(double distance) {
        scrollView->beginDragging();
        scrollView->dragBy({0, distance});
        scrollView->endDragging({0, 0});
    }

    void refreshOnce() {
        pullAndRelease(80);
        RunLoop::main().advance(1);
        header->endRefreshing();
        RunLoop::main().advance(1);
    }

    double offsetY() const { return scrollView->contentOffset().y; }

    Date now = localDate(2024, 6, 15, 9, 5);
    int actions = 0;
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    std::shared_ptr<PullToRefreshHeader> header = std::make_shared<PullToRefreshHeader>([this]() { ++actions; });
};

} // namespace

TEST_F(PullToRefreshHeaderTest, SitsAboveTheContentAtRest) {
    EXPECT_EQ(header->frame(), (Rect{0, -54, 320, 54}));
    EXPECT_EQ(PullToRefreshHeader::of(*scrollView), header);
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
    EXPECT_EQ(header->stateLabel().text(), "下拉可以刷新");
    EXPECT_EQ(header->lastUpdatedTimeLabel().text(), "最后更新：无记录");
    EXPECT_FALSE(header->arrowView().isHidden());
    EXPECT_FALSE(header->activityIndicator().isAnimating());
}

TEST_F(PullToRefreshHeaderTest, PullingTurnsOnlyPastItsFullHeightAndBackWhenPushedUp) {
    scrollView->beginDragging();
    scrollView->dragBy({0, 54});
    EXPECT_EQ(header->state(), PullToRefreshState::Idle) << "exactly its height is not yet a full pull";
    scrollView->dragBy({0, 1});
    EXPECT_EQ(header->state(), PullToRefreshState::Pulling);
    EXPECT_EQ(header->stateLabel().text(), "松开立即刷新");
    scrollView->dragBy({0, -10});
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
    EXPECT_EQ(header->stateLabel().text(), "下拉可以刷新");
}

TEST_F(PullToRefreshHeaderTest, ReleasingAFullPullRefreshesWithTheHeaderInView) {
    pullAndRelease(80);
    EXPECT_EQ(header->state(), PullToRefreshState::Refreshing);
    EXPECT_EQ(header->stateLabel().text(), "正在刷新数据中...");
    EXPECT_TRUE(header->arrowView().isHidden());
    EXPECT_TRUE(header->activityIndicator().isAnimating());
    EXPECT_EQ(scrollView->contentInset().top, 54);
    EXPECT_EQ(actions, 0) << "the action waits until the header has moved into view";

    RunLoop::main().advance(PullToRefreshHeader::insetAnimationDuration);
    EXPECT_EQ(actions, 1);
    RunLoop::main().advance(1);
    EXPECT_EQ(offsetY(), -54) << "springs back to the header, not to the content's top";
    EXPECT_EQ(actions, 1);
}

TEST_F(PullToRefreshHeaderTest, ReleasingAShortPullSpringsBackWithoutAction) {
    pullAndRelease(54);
    RunLoop::main().advance(1);
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(actions, 0);
}

TEST_F(PullToRefreshHeaderTest, EndingMovesTheHeaderOutOfViewOnTheClock) {
    pullAndRelease(80);
    RunLoop::main().advance(1);
    header->endRefreshing();
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
    EXPECT_EQ(scrollView->contentInset().top, 0);
    EXPECT_FALSE(header->activityIndicator().isAnimating());
    EXPECT_FALSE(header->arrowView().isHidden());

    RunLoop::main().advance(0.1);
    EXPECT_LT(offsetY(), 0);
    EXPECT_GT(offsetY(), -54);
    RunLoop::main().advance(PullToRefreshHeader::insetAnimationDuration);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(PullToRefreshHeaderTest, EndingWhileSpringingBackLetsTheScrollViewComeToRestFirst) {
    pullAndRelease(80);
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(scrollView->isDecelerating());
    header->endRefreshing();
    RunLoop::main().advance(1);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
}

TEST_F(PullToRefreshHeaderTest, BeginningInCodeShowsTheHeaderThenRunsTheActionOnce) {
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    RunLoop::main().advance(0.1);
    EXPECT_LT(offsetY(), 0);
    EXPECT_GT(offsetY(), -54);
    EXPECT_EQ(actions, 0);
    RunLoop::main().advance(0.15);
    EXPECT_EQ(offsetY(), -54);
    EXPECT_EQ(actions, 1);
    RunLoop::main().advance(1);
    EXPECT_EQ(actions, 1);
}

TEST_F(PullToRefreshHeaderTest, OnlyAFinishedRefreshRecordsItsTime) {
    header->endRefreshing(); // a page load that no pull started
    EXPECT_FALSE(header->lastUpdatedTime());
    EXPECT_EQ(header->lastUpdatedTimeLabel().text(), "最后更新：无记录");

    refreshOnce();
    EXPECT_EQ(header->lastUpdatedTime(), now);
    EXPECT_EQ(header->lastUpdatedTimeLabel().text(), "最后更新：今天 09:05");
}

TEST_F(PullToRefreshHeaderTest, LastUpdateOfAnotherDayShowsItsDateAtTheNextPull) {
    refreshOnce();
    now = localDate(2024, 6, 16, 8, 0);
    scrollView->beginDragging();
    scrollView->dragBy({0, 80});
    EXPECT_EQ(header->lastUpdatedTimeLabel().text(), "最后更新：06-15 09:05");
}

TEST_F(PullToRefreshHeaderTest, LastUpdateIsKeptInTheDefaultsUnderItsKey) {
    refreshOnce();
    auto file = UserDefaults::standard().file();
    UserDefaults::resetStandard(file); // a later start of the application

    auto later = std::make_shared<PullToRefreshHeader>();
    later->setClock([this]() { return now; });
    EXPECT_EQ(later->lastUpdatedTimeLabel().text(), "最后更新：今天 09:05");
    later->setLastUpdatedTimeKey("anotherList");
    EXPECT_EQ(later->lastUpdatedTimeLabel().text(), "最后更新：无记录");
    EXPECT_TRUE(UserDefaults::standard().objectForKey(PullToRefreshHeader::defaultLastUpdatedTimeKey));
}

TEST_F(PullToRefreshHeaderTest, FollowsNoScrollViewOnceRemovedOrGone) {
    header->removeFromSuperview();
    pullAndRelease(80);
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);

    scrollView->addSubview(header);
    header.reset();
    scrollView->subviews().front()->removeFromSuperview(); // the last owner lets it go
    pullAndRelease(80);
    RunLoop::main().advance(1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(offsetY(), 0);
}
