// The base web screen on real WebKitGTK views, against the loopback site of WebKitSiteTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/components/EmptyDataSetView.h"
#include "platform/components/WebViewProgressView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/ui/views/ProgressView.h"
#include "platform/web/ClassRegistry.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/web/RecordingScreen.h"
#include "web/PVEmptyDataSetDelegate.h"
#include "web/PVUIWebViewDelegate.h"
#include "web/PVWKWebViewDelegate.h"

using namespace platform;
using parvela::test::Engine;
using parvela::test::RecordingScreen;

namespace {

// Runs every test twice, once per Engine value; each run builds its own screen on the loopback
// site.
class BaseScreenOnWebKitTest : public parvela::test::WebKitSiteTest, public ::testing::WithParamInterface<Engine> {
protected:
    BaseScreenOnWebKitTest() {
        // For the UI kind, a ClassRegistry::Hidden for "WKWebView" is kept in m_hidden until the
        // fixture is destroyed, so it covers every screen the test makes.
        if (GetParam() == Engine::UI) m_hidden.emplace("WKWebView");
    }
    void TearDown() override {
        // The screen is released first, while the base fixture's site and loop are still in place.
        screen.reset();
        WebKitSiteTest::TearDown();
    }
    bool isWK() const { return GetParam() == Engine::WK; }

    // Makes the screen for the address, shows it and waits for its first load to end.
    void open(const std::string& address) {
        screen = ViewController::make<RecordingScreen>(journal, address);
        // Asking for the view makes the screen load it before the appearance calls reach it.
        screen->view();
        // Appearing without animation; the matching end call follows at once.
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
    }
    bool finished(const std::string& title) const {
        // For example, finished("Home") looks for the journal event "finished Home"; one or more
        // occurrences count.
        return std::count(journal->events.begin(), journal->events.end(), "finished " + title) > 0;
    }
    bool checked(const std::string& address) const {
        return std::count(journal->checked.begin(), journal->checked.end(), address) > 0;
    }
    double barProgress() const {
        // WK reads its WK progress view; the UI kind reads the estimator bar's progress.
        return isWK() ? screen->wkWebViewDelegate()->wkProgressView()->progress()
                      : screen->uiWebViewDelegate()->progressView()->progress();
    }
    // The part of the bar that fades: the bar itself, or the estimator bar's filled part.
    const View& fadingPart() const {
        if (isWK()) return *screen->wkWebViewDelegate()->wkProgressView();
        return *screen->uiWebViewDelegate()->progressView()->progressBarView();
    }

    // Shared with the screen, so the events and checked addresses stay readable in the test.
    std::shared_ptr<RecordingScreen::Journal> journal = std::make_shared<RecordingScreen::Journal>();
    std::shared_ptr<RecordingScreen> screen;

private:
    std::optional<ClassRegistry::Hidden> m_hidden;
};

TEST_P(BaseScreenOnWebKitTest, ThePageAndItsFrameAreCheckedAndTheTitleIsTheDocumentsTitle) {
    open(url("/framed"));
    // Waiting on the frame's check as well as the finish, since the embedded address may be
    // checked after the page reports finished.
    ASSERT_TRUE(runUntil([&] { return finished("Framed") && checked(url("/embed")); }));
    EXPECT_TRUE(checked(url("/framed")));
    EXPECT_EQ(screen->navigationBarTitle(), "Framed");
    // titleIdentifier holds the address the frame asked for, not the top page's.
    EXPECT_EQ(UserDefaults::standard().stringForKey("titleIdentifier"), url("/embed"))
        << "the frame asked last";
    EXPECT_EQ(received("/embed").size(), 1u);
}

TEST_P(BaseScreenOnWebKitTest, AFinishedPageCanNoLongerBeSelectedOrCalledOut) {
    // The finish hook sends both style scripts without waiting for them: each still
    // reaches the page, on either engine kind.
    open(url("/"));
    ASSERT_TRUE(runUntil([&] { return finished("Home"); }));
    EXPECT_EQ(screen->navigationBarTitle(), "Home");
    auto style = [&](const std::string& property) {
        return screen->webView()->stringByEvaluatingJavaScriptFromString("document.documentElement.style." + property);
    };
    EXPECT_EQ(style("webkitUserSelect"), "none");
    EXPECT_EQ(style("webkitTouchCallout"), "none");
}

TEST_P(BaseScreenOnWebKitTest, TheBarReachesFullAndFades) {
    double highest = 0;
    open(url("/"));
    ASSERT_TRUE(runUntil([&] {
        // Keeps the highest value polled, because the bar can reach 1.0 and be emptied again
        // between two polls.
        highest = std::max(highest, barProgress());
        return finished("Home") && highest >= 1.0;
    }));
    EXPECT_EQ(highest, 1.0);
    // Waits up to 10 s for the fade to reach zero alpha.
    ASSERT_TRUE(runUntil([&] { return fadingPart().alpha() == 0; }, 10));
    if (isWK()) {
        // Only the WK bar is checked for being reset to zero after the fade.
        ASSERT_TRUE(runUntil([&] { return barProgress() == 0; }, 5)) << "emptied after the fade";
    }
}

TEST_P(BaseScreenOnWebKitTest, ARefusedRequestIsNotLoaded) {
    // Refused before the screen exists, so the first check of /article already sees it.
    journal->refused.insert(url("/article"));
    open(url("/"));
    ASSERT_TRUE(runUntil([&] { return finished("Home"); }));
    screen->webView()->evaluateJavaScript("document.getElementById('article').click()", nullptr);
    ASSERT_TRUE(runUntil([&] { return checked(url("/article")); }));
    // Whatever might still be on its way: the page after the refused one.
    screen->webView()->loadRequestFromString(url("/pop"));
    ASSERT_TRUE(runUntil([&] { return finished("Pop"); }));
    // Nothing for /article reached the server, even after /pop loaded.
    EXPECT_TRUE(received("/article").empty());
    EXPECT_FALSE(finished("Article"));
}

TEST_P(BaseScreenOnWebKitTest, ALoadFromAClosedPortWhileOfflineShowsTheEmptyStateAndStoresTheAddress) {
    // Set before the screen opens, so its failed load is handled as offline.
    parvela::test::reachability().setStatus(ReachabilityStatus::NotReachable);
    std::string closed = parvela::test::closedPortUrl();
    // UIWebView reports the page it shows: give it one first.
    open(isWK() ? closed : url("/"));
    if (!isWK()) {
        ASSERT_TRUE(runUntil([&] { return finished("Home"); }));
        // Clears the title from the first page before the failing load.
        screen->setNavigationBarTitle(std::nullopt);
        screen->webView()->loadRequestFromString(closed);
    }
    ASSERT_TRUE(runUntil([&] {
        // The placeholder lives in the web view's scroll view; the test waits until one is found
        // and shown.
        auto placeholder = EmptyDataSetView::find(*screen->webView()->scrollView());
        return placeholder && placeholder->isShown();
    }));
    EXPECT_FALSE(screen->isLoadSuccess());
    // WK stores the closed-port address; the UI kind stores the page it was showing.
    EXPECT_EQ(UserDefaults::standard().stringForKey("refreshHTML"), isWK() ? closed : url("/"));
}

// Instances are named by engineName, one for WK and one for UI.
INSTANTIATE_TEST_SUITE_P(BothEngines, BaseScreenOnWebKitTest, ::testing::Values(Engine::WK, Engine::UI),
                         parvela::test::engineName);

} // namespace
