/*
 * Drives a paging scroll view through drags, flings and animated offsets on the main run loop,
 * whose clock the tests move by hand, and checks offsets and the order of delegate calls. The
 * fixture makes a 320-wide pager over 960 of content, which gives three pages at offsets 0, 320
 * and 640, with a RecordingDelegate set as its delegate. A gesture's own offset is visible at
 * once, while settling, springing back and deceleration finish only as the loop advances.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/ScrollView.h"

namespace platform {
namespace {

// Records the delegate calls, folding runs of didScroll into one entry.
class RecordingDelegate : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    // Runs after didEndDragging is recorded, so a test can act at the moment of release.
    std::function<void(ScrollView&)> onEndDragging;

    // Consecutive didScroll calls fold into one entry, so expected sequences do not depend on how
    // many animation steps run.
    void scrollViewDidScroll(ScrollView&) override {
        if (calls.empty() || calls.back() != "didScroll") calls.push_back("didScroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point&) override { calls.push_back("willEndDragging"); }
    void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        if (onEndDragging) onEndDragging(view);
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
};

class ScrollViewTest : public testing::Test {
protected:
    // The 200 height equals the frame's, so the vertical axis has nothing to scroll unless it
    // always bounces.
    ScrollViewTest() {
        pager->setContentSize({960, 200});
        pager->setPagingEnabled(true);
        pager->setDelegate(delegate);
    }
    // RunLoop::main() is shared; the tests move time on it with advance, and some also call runDue
    // before checking the final state.
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ScrollView> pager = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
};

TEST_F(ScrollViewTest, PagingFlingSettlesOnTheNextPageInThePlatformsOrder) {
    pager->fling({800, 0});
    EXPECT_TRUE(pager->isDecelerating());
    loop.advance(ScrollView::pagingDuration);
    loop.runDue();
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    EXPECT_FALSE(pager->isDecelerating());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "didScroll", "willEndDragging",
                                                        "didEndDragging(decelerate)", "willBeginDecelerating",
                                                        "didScroll", "didEndDecelerating"}));
}

// drag takes a finger translation, so -200 moves the offset to 200, and +100 brings it back to
// 220; both are past half of 320 and snap to page 1. fling takes a velocity in offset terms: +800
// goes one page forward, another +800 on the last page stays at 640, and -800 steps back to 320.
TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageWithoutVelocityAndStopsAtTheEnds) {
    pager->drag({-200, 0}); // 200 of 320: nearer the second page
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    pager->drag({100, 0}); // back to 220: still nearer the second page
    loop.advance(1);
    EXPECT_EQ(pager->currentHorizontalPage(), 1);
    pager->fling({800, 0});
    loop.advance(1);
    pager->fling({800, 0}); // already on the last page
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point{640, 0}));
    pager->fling({-800, 0});
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
}

// A drag of exactly one page width releases on a page boundary, so didEndDragging comes without
// decelerate.
TEST_F(ScrollViewTest, DragEndingOnAPageDoesNotDecelerate) {
    pager->drag({-320, 0});
    EXPECT_EQ(delegate->calls.back(), "didEndDragging");
    EXPECT_FALSE(pager->isDecelerating());
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
}

// Pulling 50 right from 0 holds the offset at -50, and one second of loop time springs it back to
// 0; with bouncing off, the same drag is clamped at 0.
TEST_F(ScrollViewTest, DragPastTheEdgeSpringsBackUnlessBouncingIsOff) {
    pager->drag({50, 0});
    EXPECT_EQ(pager->contentOffset(), (Point{-50, 0}));
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));

    pager->setBounces(false);
    pager->drag({50, 0});
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

// Content height equals frame height, so a vertical drag leaves y at 0 until alwaysBounceVertical
// lets the same drag reach 40.
TEST_F(ScrollViewTest, AxisWhoseContentFitsDoesNotMoveUnlessItAlwaysBounces) {
    pager->drag({0, -40});
    EXPECT_EQ(pager->contentOffset().y, 0);
    pager->setAlwaysBounceVertical(true);
    pager->drag({0, -40});
    EXPECT_EQ(pager->contentOffset().y, 40);
}

TEST_F(ScrollViewTest, SpringBackHonoursAnInsetSetOnRelease) {
    // A pull-to-refresh header keeps itself in view by setting the inset on release.
    auto page = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    page->setContentSize({320, 2000});
    page->setDelegate(delegate);
    // The inset is set only past -54; pulling 80 releases at -80, so the spring back stops at -54,
    // the top of the inset, instead of 0.
    delegate->onEndDragging = [](ScrollView& view) {
        if (view.contentOffset().y < -54) view.setContentInset({54, 0, 0, 0});
    };
    page->drag({0, 80});
    loop.advance(1);
    EXPECT_EQ(page->contentOffset(), (Point{0, -54}));
}

// A touch 0.1 s into the deceleration freezes the offset where it is, and didEndDecelerating is
// never sent.
TEST_F(ScrollViewTest, TouchDuringDecelerationStopsIt) {
    pager->fling({800, 0});
    loop.advance(0.1);
    double reached = pager->contentOffset().x;
    pager->beginDragging();
    EXPECT_FALSE(pager->isDecelerating());
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset().x, reached);
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "didEndDecelerating"), 0);
}

// With scrolling disabled, a fling neither moves the offset nor reaches the delegate.
TEST_F(ScrollViewTest, ScrollingDisabledIgnoresGestures) {
    pager->setScrollEnabled(false);
    pager->fling({800, 0});
    loop.advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(delegate->calls.empty());
}

// didScroll runs within setContentOffset, and an offset the delegate sets there is the one that
// stays, so 30 becomes 0.
TEST_F(ScrollViewTest, DelegateMayPinAnAxisFromDidScroll) {
    class Pinning : public ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView& view) override {
            if (view.contentOffset().x != 0) view.setContentOffset({0, view.contentOffset().y});
        }
    };
    auto pinning = std::make_shared<Pinning>();
    pager->setDelegate(pinning);
    pager->setContentOffset({30, 0});
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

// An animated move to 640 is partway after 0.15 s and complete after 0.3 s in total, with exactly
// one scrollViewDidEndScrollingAnimation.
TEST_F(ScrollViewTest, AnimatedOffsetEndsWithItsCallback) {
    struct Ended : ScrollViewDelegate {
        int ended = 0;
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++ended; }
    };
    auto ended = std::make_shared<Ended>();
    pager->setDelegate(ended);
    pager->setContentOffset({640, 0}, true);
    loop.advance(0.15);
    EXPECT_GT(pager->contentOffset().x, 0);
    EXPECT_LT(pager->contentOffset().x, 640);
    loop.advance(0.15);
    loop.runDue();
    EXPECT_EQ(pager->contentOffset().x, 640);
    EXPECT_EQ(ended->ended, 1);
}

} // namespace
} // namespace platform
