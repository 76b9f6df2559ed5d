#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/components/PullToRefreshHeader.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/web/SimulatedSiteTest.h"

using namespace platform;

namespace {

class WebEngineViewTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(screen);
        screen->addSubview(webView);
    }
    SimulatedWebEngine& engine() { return *SimulatedWebEngine::of(webView->engine()); }
    ScrollView& scrollView() { return *webView->scrollView(); }

public:
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    std::shared_ptr<View> screen = std::make_shared<View>(Rect{0, 0, 375, 667});
    std::shared_ptr<WKWebView> webView = std::make_shared<WKWebView>(Rect{0, 64, 375, 554});
};

// Where the page stands, read from the tree as it is now, for each way the tree places,
// clips, fades or hides the web view.
TEST_F(WebEngineViewTest, PlacementIsReadFromTheTreeAsItStands) {
    struct Case {
        std::string name;
        std::function<void(WebEngineViewTest&)> arrange;
        Rect pageFrame;
        Rect visibleFrame;
        double alpha;
    };
    const Rect frame{0, 64, 375, 554};
    const Case cases[] = {
        {"in place", [](auto&) {}, frame, frame, 1},
        {"screen sliding out", [](auto& t) { t.screen->setCenter({375 / 2.0 + 300, 667 / 2.0}); },
         frame.offsetBy(300, 0), {300, 64, 75, 554}, 1},
        {"clipped by a smaller screen",
         [](auto& t) {
             t.screen->setFrame({0, 0, 375, 300});
             t.screen->setClipsToBounds(true);
             t.webView->setAutoresizingMask(Autoresizing::None);
         },
         frame, {0, 64, 375, 236}, 1},
        {"screen not clipping", [](auto& t) { t.screen->setFrame({0, 0, 375, 300}); t.webView->setAutoresizingMask(Autoresizing::None); },
         frame, frame, 1},
        {"screen fading", [](auto& t) { t.screen->setAlpha(0.5); }, frame, frame, 0.5},
        {"screen hidden", [](auto& t) { t.screen->setHidden(true); }, frame, {}, 1},
        {"transparent", [](auto& t) { t.webView->setAlpha(0); }, frame, {}, 1},
        {"out of the window", [](auto& t) { t.screen->removeFromSuperview(); }, frame, {}, 1},
        {"pulled past the top", [](auto& t) { t.webView->scrollView()->setContentOffset({0, -54}); },
         frame.offsetBy(0, 54), {0, 118, 375, 500}, 1},
        {"scrolled within the page", [](auto& t) { t.webView->scrollView()->setContentOffset({0, 200}); }, frame, frame, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        screen = std::make_shared<View>(Rect{0, 0, 375, 667});
        webView = std::make_shared<WKWebView>(frame);
        window->makeKeyAndVisible();
        window->addSubview(screen);
        screen->addSubview(webView);
        each.arrange(*this);
        WebViewPlacement placement = webView->placement();
        EXPECT_EQ(placement.pageFrame, each.pageFrame);
        EXPECT_EQ(placement.visibleFrame, each.visibleFrame);
        EXPECT_EQ(placement.visible, !each.visibleFrame.isEmpty());
        if (placement.visible) {
            EXPECT_DOUBLE_EQ(placement.alpha, each.alpha);
        }
    }
}

TEST_F(WebEngineViewTest, ScrollViewFollowsThePage) {
    engine().scrollPage({0, 300}, {375, 2000});
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, 300}));
    EXPECT_EQ(scrollView().contentSize(), (Size{375, 2000}));

    // The page grows without scrolling.
    engine().scrollPage({0, 300}, {375, 3000});
    turn();
    EXPECT_EQ(scrollView().contentSize(), (Size{375, 3000}));
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, 300}));
}

// A screen that keeps its page from scrolling sideways sets the scroll view's offset: the
// page follows, and its report of the new place changes nothing further.
TEST_F(WebEngineViewTest, PageFollowsAnOffsetSetOnTheScrollView) {
    struct SidewaysStop : ScrollViewDelegate {
        int scrolls = 0;
        void scrollViewDidScroll(ScrollView& scrollView) override {
            ++scrolls;
            if (scrollView.contentOffset().x != 0) scrollView.setContentOffset({0, scrollView.contentOffset().y});
        }
    };
    auto stop = std::make_shared<SidewaysStop>();
    scrollView().setDelegate(stop);
    engine().scrollPage({40, 300}, {600, 2000});
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, 300}));
    EXPECT_EQ(engine().pageOffset(), (Point{0, 300}));
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, 300}));
    EXPECT_EQ(stop->scrolls, 2);
}

// A pull past the top of the page is the scroll view's alone: the page resting at its
// top does not take it back, while dragging or while a refresh holds it there.
TEST_F(WebEngineViewTest, PullPastThePageTopStaysWithTheScrollView) {
    auto header = std::make_shared<PullToRefreshHeader>();
    int refreshes = 0;
    header->setAction([&] { ++refreshes; });
    scrollView().addSubview(header);
    engine().scrollPage({0, 0}, {375, 2000});
    turn();

    scrollView().beginDragging();
    scrollView().dragBy({0, 80});
    engine().scrollPage({0, 0}, {375, 2000});
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, -80}));
    scrollView().endDragging({});
    settle();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, -PullToRefreshHeader::height}));
    EXPECT_EQ(webView->placement().pageFrame.y(), 64 + PullToRefreshHeader::height);

    // The reloaded page reports its top: the header stays in view.
    engine().scrollPage({0, 0}, {375, 2000});
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, -PullToRefreshHeader::height}));
    EXPECT_EQ(engine().pageOffset(), (Point{0, 0}));

    // The page scrolled down by itself takes the scroll view with it.
    engine().scrollPage({0, 120}, {375, 2000});
    turn();
    EXPECT_EQ(scrollView().contentOffset(), (Point{0, 120}));
    EXPECT_EQ(webView->placement().pageFrame.y(), 64);
}

} // namespace
