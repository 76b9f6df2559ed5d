/*
 * Tests, run once for each engine path, of the progress bar a web screen shows. They check that
 * each appearance places one new bar on the screen's view and that leaving removes it, where the
 * bar sits and how it looks, and how its value rises with a load and then fades. The WKWebView
 * path is also checked for which key-value reports move the bar. The UIWebView path is also
 * checked for its estimator proxy and the window's tint. The fixture helpers read the bar of the
 * path in use from the screen's delegate, count bars on the view, and step the run loop while
 * recording the bar's value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/components/WebViewProgress.h"
#include "platform/components/WebViewProgressView.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/ProgressView.h"
#include "tests/web/WebScreenTest.h"
#include "web/NVWebView.h"
#include "web/PVUIWebViewDelegate.h"
#include "web/PVWKWebViewDelegate.h"

using namespace platform;
using parvela::test::Engine;

namespace {

// The bars of both paths on a 320-point-wide screen.
class ProgressBarTest : public parvela::test::WebScreenTest {
protected:
    void SetUp() override {
        // The 320-point width is what the bar's frame width is checked against; TearDown resets
        // the screen so this configuration does not carry into other tests.
        Screen::main().configure({320, 568}, 2);
        // The home page links to the second page, which tests tap to start a second load after the
        // first.
        site->addPage("http://site.test/", {.title = "Home", .links = {{"http://site.test/next"}}});
        site->addPage("http://site.test/next", {.title = "Next"});
    }
    void TearDown() override { Screen::main().reset(); }

    std::shared_ptr<View> bar(PVWebViewBaseController& screen) const {
        // Each path keeps its bar in a different delegate: the WK delegate's bar when the
        // parameter is WK, the UIWebView delegate's otherwise.
        if (isWK()) return screen.wkWebViewDelegate()->wkProgressView();
        return screen.uiWebViewDelegate()->progressView();
    }
    double barProgress(PVWebViewBaseController& screen) const {
        if (isWK()) return screen.wkWebViewDelegate()->wkProgressView()->progress();
        return screen.uiWebViewDelegate()->progressView()->progress();
    }
    // The bars of either kind on the screen's view.
    size_t barsOn(PVWebViewBaseController& screen) const {
        size_t count = 0;
        for (const auto& view : screen.view()->subviews()) {
            // The bool sum adds 0 or 1, so a view counts once even if both casts matched; only
            // direct subviews of the screen's view are counted.
            count += dynamic_cast<ProgressView*>(view.get()) || dynamic_cast<WebViewProgressView*>(view.get());
        }
        return count;
    }
    // The distinct progress values the bar is given while the run loop steps on.
    std::vector<double> followProgress(PVWebViewBaseController& screen, double seconds) {
        std::vector<double> seen;
        // Steps in 10 ms ticks up to the given time and stops at the first value of 1.0 or more,
        // so a full load always ends the list. For example, readings 0.1, 0.1, 0.5, 1.0 give {0.1,
        // 0.5, 1.0}.
        for (double t = 0; t < seconds; t += 0.01) {
            RunLoop::main().advance(0.01);
            double value = barProgress(screen);
            if (seen.empty() || seen.back() != value) seen.push_back(value);
            if (value >= 1.0) break;
        }
        return seen;
    }
};

TEST_P(ProgressBarTest, EveryAppearancePlacesOneNewBarAndLeavingRemovesIt) {
    auto screen = loadedScreen();
    EXPECT_EQ(barsOn(*screen), 0u) << "no bar before the first appearance";
    appear(*screen);
    auto first = bar(*screen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), screen->view().get());
    EXPECT_EQ(barsOn(*screen), 1u);
    disappear(*screen);
    EXPECT_EQ(barsOn(*screen), 0u);
    appear(*screen);
    // Pointer comparison: the second appearance must build a new bar object, not put the old one
    // back.
    EXPECT_NE(bar(*screen), first);
    EXPECT_EQ(barsOn(*screen), 1u);
}

TEST_P(ProgressBarTest, TheBarStartsFortyPointsLeftOfTheView) {
    auto screen = loadedScreen();
    appear(*screen);
    auto view = bar(*screen);
    // An x of -40 with the full 320-point width puts the left end 40 points off screen and the
    // right end at 280; the WK bar is 3 points tall, the other 2.
    EXPECT_EQ(view->frame(), (Rect{-40, 64, 320, isWK() ? 3.0 : 2.0}));
    if (isWK()) {
        auto& wkBar = *screen->wkWebViewDelegate()->wkProgressView();
        // White with zero alpha, so the unfilled track is transparent.
        EXPECT_EQ(wkBar.trackTintColor(), Color::white(1, 0));
        EXPECT_EQ(wkBar.autoresizingMask(), Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    } else {
        // A radius of 1 is half the 2-point height, which rounds both ends of the bar.
        EXPECT_EQ(view->layer().cornerRadius(), 1);
        EXPECT_TRUE(view->layer().masksToBounds());
    }
}

TEST_P(ProgressBarTest, TheBarFollowsTheLoadAndFadesWhenFull) {
    // Title scripts answer at once, so the finish hook moves no time.
    site->setScriptDelay(0);
    // Made but not settled, unlike loadedScreen, so the default page's load is followed from its
    // start once the view is loaded and the screen appears.
    auto screen = makeScreen();
    screen->view();
    appear(*screen);
    std::vector<double> seen = followProgress(*screen, 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1.0);
    // Each kept value must be strictly greater than the one before: the bar never moves back
    // during a load.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    if (isWK()) {
        // The engine's reports, as the bar's float values.
        EXPECT_EQ(seen, (std::vector<double>{0.1f, 0.5f, 1.0f}));
        auto wkBar = screen->wkWebViewDelegate()->wkProgressView();
        EXPECT_EQ(wkBar->alpha(), 1);
        // Times after the full report add up: opaque at 0.25 s, fading at 0.35 s with progress
        // still 1, and transparent and emptied at 0.62 s.
        RunLoop::main().advance(0.25);
        EXPECT_EQ(wkBar->alpha(), 1) << "the fade waits 0.3 s";
        RunLoop::main().advance(0.1);
        EXPECT_LT(wkBar->alpha(), 1);
        EXPECT_EQ(wkBar->progress(), 1);
        RunLoop::main().advance(0.27);
        EXPECT_EQ(wkBar->alpha(), 0) << "invisible 0.6 s after the full report";
        EXPECT_EQ(wkBar->progress(), 0) << "and emptied";

        // The next load shows the bar again from its first report.
        ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/next"));
        // The same bar object is reused across loads; its first value for the new page is the
        // first report again.
        EXPECT_EQ(followProgress(*screen, 2).front(), 0.1f);
        EXPECT_EQ(wkBar->alpha(), 1);
    } else {
        auto uiBar = screen->uiWebViewDelegate()->progressView();
        const View& filled = *uiBar->progressBarView();
        // The UIWebView bar fades only its filled part; after settling, that part is transparent
        // and has zero width.
        settle(0.2);
        EXPECT_LT(filled.alpha(), 1) << "the estimator's bar fades its filled part";
        settle();
        EXPECT_EQ(filled.alpha(), 0);
        EXPECT_EQ(filled.frame().size.width, 0);
    }
}

TEST_P(ProgressBarTest, ReportsOfOtherKeysOrObjectsAreIgnored) {
    if (!isWK()) GTEST_SKIP() << "key-value reports are the WKWebView path's";
    auto screen = loadedScreen();
    appear(*screen);
    auto& delegate = *screen->wkWebViewDelegate();
    auto& wkBar = *delegate.wkProgressView();
    // Arbitrary values, so any report that is acted on would visibly change them.
    wkBar.setProgress(0.3);
    wkBar.setAlpha(0.5);
    // The cast to const void* gives the address of the whole provider object, which is the object
    // the reports are about.
    const void* webView = dynamic_cast<const void*>(screen->webView()->providerView().get());
    // The right object with another key, then the right key with another object; neither may touch
    // the bar.
    delegate.observeValueForKeyPath("title", webView, {});
    View other;
    delegate.observeValueForKeyPath("estimatedProgress", dynamic_cast<const void*>(&other), {});
    EXPECT_EQ(wkBar.progress(), 0.3);
    EXPECT_EQ(wkBar.alpha(), 0.5);
    // The right key on the right object shows the bar again even with an empty change dictionary.
    delegate.observeValueForKeyPath("estimatedProgress", webView, {});
    EXPECT_EQ(wkBar.alpha(), 1);
}

TEST_P(ProgressBarTest, TheEstimatorStandsBetweenTheWebViewAndTheDelegateFromTheFirstAppearance) {
    if (isWK()) GTEST_SKIP() << "the estimator is the UIWebView path's";
    auto screen = loadedScreen();
    auto* webView = dynamic_cast<NVWebView*>(screen->webView().get());
    // Before the first appearance, the web view talks to the screen's delegate directly.
    EXPECT_EQ(webView->delegate(), screen->uiWebViewDelegate());
    appear(*screen);
    auto first = screen->uiWebViewDelegate()->progressProxy();
    EXPECT_EQ(webView->delegate(), first);
    disappear(*screen);
    appear(*screen);
    // Each appearance builds a new estimator and puts it in front of the delegate.
    EXPECT_NE(screen->uiWebViewDelegate()->progressProxy(), first);
    EXPECT_EQ(webView->delegate(), screen->uiWebViewDelegate()->progressProxy());

    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/next"));
    settle();
    // The title arriving shows that the delegate's calls still reach the screen through the
    // estimator.
    EXPECT_EQ(screen->navigationBarTitle(), "Next") << "the estimator passes every call on";
    // None of the estimator's own completion-marker requests may reach the screen's address check.
    for (const auto& address : journal->checked) {
        EXPECT_EQ(address.find(WebViewProgress::completionMarkerPath), std::string::npos) << address;
    }
    EXPECT_EQ(stored("titleIdentifier"), "http://site.test/next");
}

TEST_P(ProgressBarTest, TheUIWebViewBarTakesTheWindowsTint) {
    if (isWK()) GTEST_SKIP() << "the estimator's bar is the UIWebView path's";
    auto screen = loadedScreen();
    appear(*screen);
    EXPECT_EQ(screen->uiWebViewDelegate()->progressView()->progressBarView()->backgroundColor(),
              Color::rgb8(22, 126, 251));
    Window window(Rect{0, 0, 320, 568});
    // The tint is read when the bar is built, so the screen leaves and appears again to pick up
    // the window's new color.
    window.setTintColor(Color::rgb8(200, 10, 10));
    disappear(*screen);
    appear(*screen);
    EXPECT_EQ(screen->uiWebViewDelegate()->progressView()->progressBarView()->backgroundColor(),
              Color::rgb8(200, 10, 10));
}

// Each test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(BothEngines, ProgressBarTest, ::testing::Values(Engine::WK, Engine::UI), parvela::test::engineName);

} // namespace
