/*
 * Drives WebViewProgressView's bar with the main run loop's clock instead of waiting in real time.
 * setProgress sets the filled width as a fraction of the view's width, animated or at once. A full
 * bar stays for fadeOutDelay, then fades and empties, and a new value shows it again. A zero value
 * empties it at once.
 */
#include <gtest/gtest.h>

#include "platform/components/WebViewProgressView.h"
#include "platform/foundation/RunLoop.h"

using namespace platform;

namespace {

class WebViewProgressViewTest : public ::testing::Test {
protected:
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    double barWidth() const { return bar->progressBarView()->frame().width(); }
    double barAlpha() const { return bar->progressBarView()->alpha(); }

    // With a width of 320, 0.5 fills 160 and 0.1 fills 32; the x of -40 does not affect the width.
    std::shared_ptr<WebViewProgressView> bar = std::make_shared<WebViewProgressView>(Rect{-40, 64, 320, 2});
};

TEST_F(WebViewProgressViewTest, FilledPartGrowsToItsFractionOverTheAnimation) {
    bar->setProgress(0.5f, Animated::Yes);
    advance(WebViewProgressView::barAnimationDuration / 2);
    EXPECT_GT(barWidth(), 0);
    EXPECT_LT(barWidth(), 160);
    advance(WebViewProgressView::barAnimationDuration / 2 + 0.01);
    EXPECT_NEAR(barWidth(), 160, 1e-3);
    EXPECT_DOUBLE_EQ(barAlpha(), 1);
}

TEST_F(WebViewProgressViewTest, FullBarFadesAfterItsDelayThenEmpties) {
    bar->setProgress(1.0f, Animated::Yes);
    // This stops 0.02 s short of the end of the fade, so the bar is still full and partly visible;
    // the next 0.05 s carries it past.
    advance(WebViewProgressView::fadeOutDelay + 0.27 - 0.02);
    EXPECT_DOUBLE_EQ(barWidth(), 320);
    EXPECT_GT(barAlpha(), 0) << "still fading";
    advance(0.05);
    EXPECT_DOUBLE_EQ(barAlpha(), 0);
    EXPECT_DOUBLE_EQ(barWidth(), 0);
    // Only the drawing empties; the stored progress stays 1.
    EXPECT_DOUBLE_EQ(bar->progress(), 1.0);
}

TEST_F(WebViewProgressViewTest, NewProgressShowsTheBarAgain) {
    bar->setProgress(1.0f, Animated::Yes);
    advance(1);
    bar->setProgress(0.1f, Animated::Yes);
    advance(WebViewProgressView::fadeAnimationDuration + 0.01);
    EXPECT_DOUBLE_EQ(barAlpha(), 1);
    EXPECT_NEAR(barWidth(), 32, 1e-3);
}

TEST_F(WebViewProgressViewTest, ZeroEmptiesAtOnceAndTheColourIsTheWindowTintOrTheDefault) {
    bar->setProgress(0.5f, Animated::No);
    EXPECT_NEAR(barWidth(), 160, 1e-3);
    bar->setProgress(0.0f, Animated::Yes);
    EXPECT_DOUBLE_EQ(barWidth(), 0);
    // Without a tint the bar uses rgb(22, 126, 251); a colour passed to the constructor replaces
    // it.
    EXPECT_EQ(bar->progressBarView()->backgroundColor(), Color::rgb8(22, 126, 251));
    WebViewProgressView tinted({0, 0, 100, 2}, Color::red());
    EXPECT_EQ(tinted.progressBarView()->backgroundColor(), Color::red());
}

} // namespace
