/*
 * Drives touch and wheel input through a small view tree and checks what buttons, gesture
 * recognizers and scroll views report. Screen builds the tree and writes every callback into
 * events as text. Its play method presses, moves in ten steps over a tenth of a second, and
 * releases, all through one TouchSession. Each case builds a fresh Screen, so events and scroll
 * offsets never carry over between cases. The wheel tests feed WheelScrolling deltas with
 * timestamps, then advance the main run loop so its pause timer and deceleration can run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"
#include "platform/ui/motion/TapGestureRecognizer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TouchSession.h"
#include "platform/ui/views/WheelScrolling.h"
#include "tests/support/ViewTree.h"

using namespace platform;
using parvela::test::addView;

namespace {

// A screen with a button standing alone, a tall scroll view holding a second button,
// and a panel with tap and swipe recognizers; what each reports is written down.
struct Screen {
    Screen() {
        // The same three actions go on both buttons; the pointer comparison picks the prefix that
        // tells them apart in events.
        for (auto* each : {alone.get(), inScroll.get()}) {
            std::string name = each == alone.get() ? "alone" : "scrolled";
            each->addAction(ControlEvent::TouchUpInside, [this, name] { events.push_back(name + " up-inside"); });
            each->addAction(ControlEvent::TouchUpOutside, [this, name] { events.push_back(name + " up-outside"); });
            each->addAction(ControlEvent::TouchCancel, [this, name] { events.push_back(name + " cancel"); });
        }
        // Content 1000 tall in a frame 300 tall leaves room to scroll down.
        scrollView->setContentSize({100, 1000});
        panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](auto&) { events.push_back("tap"); }));
        panel->addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(
            SwipeDirection::Right, [this](auto&) { events.push_back("swipe right"); }));
    }

    // Presses at `from`, moves in ten steps a hundredth of a second apart to `to`, releases.
    void play(Point from, Point to) {
        double time = 0;
        TouchSession session(root, from, time);
        for (int step = 1; step <= 10; ++step) {
            time += 0.01;
            // Step 10 lands exactly on `to`, so the last move and the release agree.
            session.move(from + (to - from) * (step / 10.0), time);
        }
        session.end(to, time);
    }

    // Members are built in declaration order, so root exists before the views added to it, and the
    // scroll view exists before the button placed inside it.
    View root{{0, 0, 300, 600}};
    std::shared_ptr<Button> alone = addView<Button>(root, {10, 10, 100, 40});
    std::shared_ptr<ScrollView> scrollView = addView<ScrollView>(root, {0, 100, 100, 300});
    std::shared_ptr<Button> inScroll = addView<Button>(*scrollView, {0, 0, 100, 40});
    std::shared_ptr<View> panel = addView(root, {150, 100, 150, 300});
    std::vector<std::string> events;
};

TEST(TouchSession, PlaysPressMoveAndReleaseAsTheUserMeantThem) {
    struct Case {
        std::string name;
        Point from, to;
        std::vector<std::string> events;
        double offsetY;
    };
    // The standalone button spans y 10 to 50, so a release at y 90 is outside it. The drag from y
    // 120 to 40 moves 80 points up, which the scroll view takes as an 80-point offset while
    // cancelling its button. On the panel, a 25-point move is too long for a tap but too short for
    // a swipe, while a 100-point move right is a swipe.
    const Case cases[] = {
        {"tap on a button", {50, 30}, {52, 31}, {"alone up-inside"}, 0},
        {"button released outside", {50, 30}, {50, 90}, {"alone up-outside"}, 0},
        {"button in a scroll view dragged", {50, 120}, {50, 40}, {"scrolled cancel"}, 80},
        {"button in a scroll view tapped", {50, 120}, {55, 125}, {"scrolled up-inside"}, 0},
        {"tap on a recognizer's view", {200, 200}, {203, 200}, {"tap"}, 0},
        {"a move too short to swipe is no tap", {200, 200}, {225, 200}, {}, 0},
        {"swipe", {160, 200}, {260, 210}, {"swipe right"}, 0},
        {"swipe the recognizer does not take", {260, 200}, {160, 210}, {}, 0},
        {"nothing there", {200, 50}, {200, 50}, {}, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Screen screen;
        screen.play(each.from, each.to);
        EXPECT_EQ(screen.events, each.events);
        EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, each.offsetY);
        // No case may leave the standalone button highlighted after the release.
        EXPECT_FALSE(screen.alone->isHighlighted());
    }
}

TEST(TouchSession, ButtonIsHighlightedWhileTheFingerIsOnIt) {
    Screen screen;
    TouchSession session(screen.root, {50, 30}, 0);
    EXPECT_TRUE(screen.alone->isHighlighted());
    // y 70 lies below the button's bottom edge at 50.
    session.move({50, 70}, 0.1);
    EXPECT_FALSE(screen.alone->isHighlighted());
    session.move({50, 30}, 0.2);
    EXPECT_TRUE(screen.alone->isHighlighted());
    session.cancel();
    EXPECT_FALSE(screen.alone->isHighlighted());
    EXPECT_EQ(screen.events, (std::vector<std::string>{"alone cancel"}));
}

TEST(TouchSession, QuickDragHandsItsSpeedToTheScrollView) {
    Screen screen;
    // 100 points in 0.1 seconds is a speed of 1000 points per second, so the view keeps moving
    // after the release.
    screen.play({50, 300}, {50, 200});
    EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, 100);
    EXPECT_TRUE(screen.scrollView->isDecelerating());
    // One second later, deceleration must have carried the offset past the 100 points the finger
    // moved.
    RunLoop::main().advance(1);
    EXPECT_GT(screen.scrollView->contentOffset().y, 100);
}

TEST(WheelScrolling, NotchesDragTheScrollViewUntilTheyPause) {
    Screen screen;
    WheelScrolling wheel;
    wheel.scroll(*screen.scrollView, {0, WheelScrolling::notch}, 0);
    // The second notch comes 0.05 seconds after the first, inside the pause, so both belong to one
    // drag.
    wheel.scroll(*screen.scrollView, {0, WheelScrolling::notch}, 0.05);
    EXPECT_TRUE(screen.scrollView->isDragging());
    EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, 2 * WheelScrolling::notch);
    RunLoop::main().advance(WheelScrolling::pause);
    EXPECT_FALSE(screen.scrollView->isDragging());
    EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, 2 * WheelScrolling::notch) << "a wheel carries no speed";
}

TEST(WheelScrolling, PullPastTheTopSpringsBackAfterThePause) {
    Screen screen;
    WheelScrolling wheel;
    wheel.scroll(*screen.scrollView, {0, -2 * WheelScrolling::notch}, 0);
    EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, -2 * WheelScrolling::notch);
    // One second past the pause gives the spring-back time to finish at offset 0.
    RunLoop::main().advance(WheelScrolling::pause + 1);
    EXPECT_FALSE(screen.scrollView->isDragging());
    EXPECT_DOUBLE_EQ(screen.scrollView->contentOffset().y, 0);
}

TEST(WheelScrolling, TouchpadLiftHandsOnTheSpeedAndAnotherViewEndsTheRun) {
    Screen screen;
    auto other = addView<ScrollView>(screen.root, {0, 400, 100, 100});
    other->setContentSize({100, 1000});
    WheelScrolling wheel;
    // Five deltas of 10 points, 0.01 seconds apart, build up a speed that stop hands to the scroll
    // view as deceleration.
    for (int step = 0; step < 5; ++step) wheel.scroll(*screen.scrollView, {0, 10}, step * 0.01);
    wheel.stop(0.05);
    EXPECT_TRUE(screen.scrollView->isDecelerating());

    // Scrolling another view starts a new run, and the return to the first view 0.01 seconds later
    // must leave other no longer dragging.
    wheel.scroll(*other, {0, 10}, 0.1);
    wheel.scroll(*screen.scrollView, {0, 10}, 0.11);
    EXPECT_FALSE(other->isDragging());
    EXPECT_EQ(wheel.scrollView(), screen.scrollView);
}

} // namespace
