#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/components/AlertCard.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarButton.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/platform/desktop/XInput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTree.h"

using namespace platform;
using parvela::test::addView;

namespace {

const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};

// A screen showing one web view over its whole view.
class PageScreen : public ViewController {
public:
    std::shared_ptr<WKWebView> webView = std::make_shared<WKWebView>(Rect{0, 0, 375, 667});

protected:
    void viewDidLoad() override {
        webView->setFrame(view()->bounds());
        webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(webView);
    }
};

class DesktopWindowTest : public parvela::test::WebKitSiteTest {
protected:
    void SetUp() override {
        WebKitSiteTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        desktop = std::make_unique<DesktopWindow>(window);
        input = std::make_unique<parvela::test::XInput>(desktop->gtkWindow());
    }
    void TearDown() override {
        desktop.reset();
        window.reset();
        WebKitSiteTest::TearDown();
    }

    // A web view at the frame showing the page of one colour, loaded.
    std::shared_ptr<WKWebView> addColourPage(View& parent, const Rect& frame, const std::string& colour) {
        auto webView = std::make_shared<WKWebView>(frame);
        parent.addSubview(webView);
        webView->loadRequest(UrlRequest::withString(url("/colour/" + colour)));
        EXPECT_TRUE(runUntil([&] { return !webView->isLoading() && webView->title() == "Colour"; }));
        return webView;
    }

    bool loaded(WKWebView& webView) { return !webView.isLoading() && webView.title() == "Colour"; }

    // A navigation with one green page at its root, the window shown (the page loading).
    std::shared_ptr<PageScreen> showGreenPageInNavigation() {
        auto first = ViewController::make<PageScreen>();
        window->setRootViewController(ViewController::make<NavigationController>(first));
        first->webView->loadRequest(UrlRequest::withString(url("/colour/00ff00")));
        desktop->show();
        return first;
    }

    Color colourAt(Point point) {
        auto shot = desktop->screenshot();
        if (!shot) return Color::clear();
        return shot->pixelAt(static_cast<int>(point.x * shot->scale()), static_cast<int>(point.y * shot->scale()));
    }
    // Serves the run loop until the window shows the colour there (WebKit paints on its
    // own time).
    bool showsColour(Point point, const Color& colour) {
        return runUntil([&] { return colourAt(point).isClose(colour, 0.05); }, 20);
    }

    std::shared_ptr<Window> window;
    std::unique_ptr<DesktopWindow> desktop;
    std::unique_ptr<parvela::test::XInput> input;
};

TEST_F(DesktopWindowTest, NativeViewInFrontOfAPageIsDrawnAndClickedInFrontOfIt) {
    auto page = addColourPage(*window, {0, 64, 375, 554}, "00ff00");
    auto button = addView<Button>(*window, {20, 100, 100, 40}, Color::red());
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&] { ++taps; });
    desktop->show();

    EXPECT_TRUE(showsColour({200, 300}, green));
    EXPECT_TRUE(colourAt({40, 110}).isClose(Color::red(), 0.05)) << "the button is hidden by the page";
    EXPECT_TRUE(colourAt({200, 30}).isClose(Color::white(), 0.05));

    input->click({40, 110});
    EXPECT_TRUE(runUntil([&] { return taps == 1; }, 10));
    EXPECT_EQ(page->title(), "Colour") << "the page got the button's click";

    input->click({200, 300});
    EXPECT_TRUE(runUntil([&] { return page->title() == "clicked 200,236"; }, 10)) << page->title();
    EXPECT_EQ(taps, 1);
}

// An alert over a page is drawn in front of it, dimming it, and its button takes the click.
TEST_F(DesktopWindowTest, AlertShownOverAPageStandsInFrontOfIt) {
    auto page = addColourPage(*window, window->bounds(), "00ff00");
    desktop->show();
    ASSERT_TRUE(showsColour({20, 20}, green));

    auto card = std::make_shared<AlertCard>("Title", "Message");
    int answers = 0;
    card->addAction(AlertAction::make("OK", AlertActionStyle::Default, [&](const AlertAction&) { ++answers; }));
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    Point cardMiddle = card->convertPointToView({card->bounds().width() / 2, 10}, nullptr);
    EXPECT_TRUE(showsColour(cardMiddle, Color::white())) << "the card is behind the page";
    EXPECT_TRUE(showsColour({20, 20}, Color(0, 0.6, 0, 1))) << "the page is not dimmed";

    auto button = card->buttons().front();
    input->click(button->convertPointToView({button->bounds().width() / 2, button->bounds().height() / 2}, nullptr));
    EXPECT_TRUE(runUntil([&] { return answers == 1; }, 10));
    EXPECT_TRUE(showsColour({20, 20}, green)) << "the dimming stayed";
    EXPECT_EQ(page->title(), "Colour") << "the page got the button's click";
}

// A pushed page slides in with its screen, the covered one slides out and then hides.
TEST_F(DesktopWindowTest, PushedPageSlidesWithItsScreenAndTheCoveredOneHides) {
    auto first = showGreenPageInNavigation();
    ASSERT_TRUE(runUntil([&] { return loaded(*first->webView); }));
    ASSERT_TRUE(showsColour({200, 300}, green));

    auto second = ViewController::make<PageScreen>();
    second->view();
    second->webView->loadRequest(UrlRequest::withString(url("/colour/0000ff")));
    ASSERT_TRUE(runUntil([&] { return loaded(*second->webView); }));
    // Half way through the slide, held there (the loop's clock stands while the window
    // and WebKit go on drawing), both pages show, the pushed one on the right, each at its
    // screen's place.
    RunLoop::main().holdClock();
    first->navigationController()->pushViewController(second, Animated::Yes);
    RunLoop::main().advance(0.15);
    double edge = second->view()->convertPointToView({0, 0}, nullptr).x;
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 335);
    bool bothSeen = runUntil(
        [&] {
            auto shot = desktop->screenshot();
            if (!shot) return false;
            auto at = [&](double x) { return shot->pixelAt(static_cast<int>(x * shot->scale()), 300); };
            return at(edge - 20).isClose(green, 0.05) && at(edge + 20).isClose(blue, 0.05);
        },
        20);
    RunLoop::main().releaseClock();
    EXPECT_TRUE(bothSeen);
    EXPECT_TRUE(runUntil([&] { return !first->webView->engine().placement().visible; }, 10)) << "the covered page shows";
    EXPECT_EQ(second->view()->convertPointToView({0, 0}, nullptr).x, 0);
    EXPECT_TRUE(second->webView->engine().placement().visible);
    EXPECT_TRUE(showsColour({20, 300}, blue));
    EXPECT_TRUE(showsColour({360, 300}, blue));
}

// The page's scrolling reaches the web view's scroll view, and the wheel pulling past the
// page's top refreshes it, the page standing lower while the header shows.
TEST_F(DesktopWindowTest, WheelPastThePageTopPullsToRefresh) {
    auto page = addColourPage(*window, {0, 64, 375, 603}, "00ff00");
    auto& scrollView = *page->scrollView();
    auto header = std::make_shared<PullToRefreshHeader>();
    int refreshes = 0;
    header->setAction([&] { ++refreshes; });
    scrollView.addSubview(header);
    desktop->show();
    ASSERT_TRUE(showsColour({200, 300}, green));
    ASSERT_TRUE(runUntil([&] { return scrollView.contentSize().height == 3000; }, 10));

    input->wheel({200, 300}, 3);
    ASSERT_TRUE(runUntil([&] { return scrollView.contentOffset().y > 0; }, 10)) << "the page did not scroll";
    EXPECT_EQ(header->state(), PullToRefreshState::Idle);
    input->wheel({200, 300}, -6);
    ASSERT_TRUE(runUntil([&] { return scrollView.contentOffset().y == 0 && !scrollView.isDragging(); }, 10));
    EXPECT_EQ(refreshes, 0) << "scrolling the page up to its top pulled";

    input->wheel({200, 300}, -3);
    ASSERT_TRUE(runUntil([&] { return refreshes == 1; }, 10)) << "no refresh";
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_TRUE(runUntil([&] { return scrollView.contentOffset().y == -PullToRefreshHeader::height; }, 10));
    EXPECT_TRUE(showsColour({200, 64 + PullToRefreshHeader::height + 10}, green));
    EXPECT_FALSE(colourAt({200, 64 + 10}).isClose(green, 0.05)) << "the header is hidden by the page";

    header->endRefreshing();
    EXPECT_TRUE(showsColour({200, 64 + 10}, green));
}

// Closing the window during a load and an alert's animation, the web process ending
// while its page is shown, the window made larger: nothing breaks and the tree stays in
// its place.
TEST_F(DesktopWindowTest, BadTurnsLeaveTheWindowWhole) {
    auto page = addColourPage(*window, window->bounds(), "00ff00");
    desktop->show();
    ASSERT_TRUE(showsColour({200, 300}, green));

    // The web process ends under the page shown.
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(WebKitEngine::of(page->engine())->widget()));
    EXPECT_TRUE(showsColour({200, 300}, green)) << "the page did not come back";

    // A larger window gives the tree its size; the page, without autoresizing, stays.
    gtk_window_resize(desktop->gtkWindow(), 600, 900);
    EXPECT_TRUE(runUntil([&] { return window->bounds().size == Size{600, 900}; }, 20));
    auto shot = desktop->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 600 * static_cast<int>(shot->scale()));
    EXPECT_TRUE(showsColour({200, 300}, green));

    // Closed while a page loads and an alert grows.
    bool closed = false;
    desktop->setCloseHandler([&] { closed = true; });
    page->loadRequest(UrlRequest::withString(url("/held")));
    auto card = std::make_shared<AlertCard>("Title", "Message");
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    gtk_window_close(desktop->gtkWindow());
    EXPECT_TRUE(runUntil([&] { return closed; }, 10));
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(desktop->gtkWindow())));
    desktop.reset();
    releaseHeldPage();
    EXPECT_TRUE(runUntil([&] { return page->title() == "Held"; }, 20));

    // Shown again, the tree is where it was.
    desktop = std::make_unique<DesktopWindow>(window);
    desktop->show();
    // The held page (white) under the alert's dimming, the card in front.
    EXPECT_TRUE(showsColour({20, 20}, Color(0.6, 0.6, 0.6, 1)));
    EXPECT_TRUE(showsColour(card->convertPointToView({card->bounds().width() / 2, 10}, nullptr), Color::white()));
    Screen::main().reset();
}

// A drag down on a page resting at its top pulls it (the page does not get the press);
// a click there still reaches the page.
TEST_F(DesktopWindowTest, DragDownOnAPageAtItsTopPullsToRefresh) {
    auto page = addColourPage(*window, {0, 64, 375, 603}, "00ff00");
    auto header = std::make_shared<PullToRefreshHeader>();
    int refreshes = 0;
    header->setAction([&] { ++refreshes; });
    page->scrollView()->addSubview(header);
    desktop->show();
    ASSERT_TRUE(showsColour({200, 300}, green));

    input->moveTo({200, 200});
    input->press();
    for (double y = 210; y <= 330; y += 10) {
        input->moveTo({200, y});
        runUntil([] { return false; }, 0.02);
    }
    EXPECT_TRUE(runUntil([&] { return header->state() == PullToRefreshState::Pulling; }, 10));
    input->release();
    EXPECT_TRUE(runUntil([&] { return refreshes == 1; }, 10)) << "no refresh";
    EXPECT_EQ(page->title(), "Colour") << "the page got the pull as a click";

    input->click({200, 400});
    EXPECT_TRUE(runUntil([&] { return page->title().starts_with("clicked 200,"); }, 10)) << page->title();
}

// A click into a page's text field gives the page the keyboard.
TEST_F(DesktopWindowTest, KeyboardGoesToThePageClickedInto) {
    auto page = std::make_shared<WKWebView>(Rect{0, 64, 375, 603});
    window->addSubview(page);
    page->loadRequest(UrlRequest::withString(url("/form")));
    ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->title() == "Form"; }));
    desktop->show();
    gtk_window_present(desktop->gtkWindow());
    runUntil([] { return false; }, 0.3);

    input->click({100, 64 + 20});
    runUntil([] { return false; }, 0.3);
    input->type("abc1");
    EXPECT_TRUE(runUntil([&] { return page->title() == "abc1"; }, 10)) << page->title();
}

// The run command's entry: the key window shown, its screenshot written as a PNG file
// that reads back as what the window shows.
TEST_F(DesktopWindowTest, KeyWindowShownAndWrittenAsPng) {
    desktop.reset();
    auto page = addColourPage(*window, {0, 64, 375, 603}, "0000ff");
    desktop = DesktopWindow::showKeyWindow();
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->window(), window);
    ASSERT_TRUE(showsColour({200, 300}, blue));

    std::filesystem::path file = parvela::test::testFolder() / "shot.png";
    EXPECT_TRUE(desktop->writeScreenshot(file).ok());
    auto image = Image::fromFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 375);
    EXPECT_TRUE(image->pixelAt(200, 300).isClose(blue, 0.05));
    EXPECT_TRUE(image->pixelAt(200, 30).isClose(Color::white(), 0.05));
}

// A tap on a tab's button (a real click on the bar) switches the page shown; a screen
// presented over the tabs slides up in front of them, the tab bar included.
TEST_F(DesktopWindowTest, TabTapAndPresentedScreenShowTheirPagesInFront) {
    auto first = ViewController::make<PageScreen>();
    auto second = ViewController::make<PageScreen>();
    auto tabs = ViewController::make<TabBarController>();
    tabs->setViewControllers({first, second});
    window->setRootViewController(tabs);
    first->webView->loadRequest(UrlRequest::withString(url("/colour/00ff00")));
    second->webView->loadRequest(UrlRequest::withString(url("/colour/0000ff")));
    desktop->show();
    ASSERT_TRUE(runUntil([&] { return loaded(*first->webView) && loaded(*second->webView); }));
    ASSERT_TRUE(showsColour({200, 300}, green));

    auto& button = *tabs->tabBar().itemButtons().at(1);
    input->click(button.convertPointToView({button.bounds().width() / 2, button.bounds().height() / 2}, nullptr));
    EXPECT_TRUE(runUntil([&] { return tabs->selectedIndex() == 1; }, 10));
    EXPECT_TRUE(showsColour({200, 300}, blue));
    EXPECT_FALSE(first->webView->engine().placement().visible);
    Point onBar = tabs->tabBar().convertPointToView({5, tabs->tabBar().bounds().height() / 2}, nullptr);
    Color bar = colourAt(onBar);
    EXPECT_FALSE(bar.isClose(blue, 0.05)) << "the tab bar is hidden by the page";

    auto modal = ViewController::make<PageScreen>();
    modal->view();
    modal->webView->loadRequest(UrlRequest::withString(url("/colour/ff0000")));
    ASSERT_TRUE(runUntil([&] { return loaded(*modal->webView); }));
    tabs->presentViewController(modal, Animated::Yes);
    EXPECT_TRUE(showsColour(onBar, Color::red())) << "the presented page is not in front of the tab bar";
    EXPECT_TRUE(showsColour({200, 300}, Color::red()));
}

// A sideways drag over a page is the page's, unless the web view takes that swipe (the
// pushed page's swipe back): then the swipe runs and the page sees nothing of it.
TEST_F(DesktopWindowTest, SwipeOverAPageGoesToTheWebViewThatTakesIt) {
    auto page = addColourPage(*window, {0, 64, 375, 603}, "00ff00");
    desktop->show();
    ASSERT_TRUE(showsColour({200, 300}, green));
    auto drag = [&](Point from, Point to) {
        input->moveTo(from);
        input->press();
        for (int step = 1; step <= 10; ++step) {
            input->moveTo({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
            runUntil([] { return false; }, 0.02);
        }
        input->release();
    };

    drag({50, 300}, {250, 300});
    EXPECT_TRUE(runUntil([&] { return page->title().starts_with("clicked"); }, 10)) << "the page got no drag";

    int swipes = 0;
    page->addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(SwipeDirection::Right, [&](auto&) { ++swipes; }));
    page->evaluateJavaScript("document.title = 'Colour'", {});
    ASSERT_TRUE(runUntil([&] { return page->title() == "Colour"; }, 10));
    drag({50, 300}, {250, 300});
    EXPECT_TRUE(runUntil([&] { return swipes == 1; }, 10));
    EXPECT_EQ(page->title(), "Colour") << "the page got the swipe";
}

// The window resizes: the tree and the main screen take the window's size, the page
// fills its screen at every size; the window keeps a minimum and has no maximum.
TEST_F(DesktopWindowTest, TheTreeAndItsPagesFollowTheWindowsSize) {
    auto first = showGreenPageInNavigation();
    ASSERT_TRUE(runUntil([&] { return loaded(*first->webView); }));
    EXPECT_STREQ(gtk_window_get_icon_name(desktop->gtkWindow()), "parvela");
    EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), "parvela"));

    input->resizeWindow(600, 900);
    ASSERT_TRUE(runUntil([&] { return window->bounds().size == Size{600, 900}; }, 20)) << window->bounds().size.width;
    EXPECT_EQ(Screen::main().bounds().size, (Size{600, 900}));
    Rect page = first->webView->convertRectToView(first->webView->bounds(), nullptr);
    EXPECT_EQ((Point{page.maxX(), page.maxY()}), (Point{600, 900})) << "the page does not reach the corner";
    EXPECT_EQ(page.minX(), 0);
    EXPECT_TRUE(showsColour({590, 890}, green)) << "the page does not fill the window";
    auto shot = desktop->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), static_cast<int>(600 * shot->scale()));

    // Below the minimum, the window stops at it.
    input->resizeWindow(100, 100);
    ASSERT_TRUE(runUntil([&] { return window->bounds().size == DesktopWindow::minimumSize; }, 20))
        << window->bounds().size.width << " x " << window->bounds().size.height;
    EXPECT_TRUE(showsColour({310, 470}, green));
    Screen::main().reset();
}

// Resizing to the minimum and beyond, again and again, while a pushed page slides in: the
// push ends with the page filling the window at the size it came to.
TEST_F(DesktopWindowTest, ResizingDuringAPushEndsWithThePageFillingTheWindow) {
    auto first = ViewController::make<PageScreen>();
    auto navigation = ViewController::make<NavigationController>(first);
    window->setRootViewController(navigation);
    desktop->show();
    auto second = ViewController::make<PageScreen>();
    second->view();
    second->webView->loadRequest(UrlRequest::withString(url("/colour/0000ff")));
    ASSERT_TRUE(runUntil([&] { return loaded(*second->webView); }));
    first->navigationController()->pushViewController(second, Animated::Yes);
    for (auto [width, height] : {std::pair{100, 100}, {320, 480}, {900, 1000}, {1, 1}, {700, 500}}) {
        input->resizeWindow(width, height);
        runUntil([] { return false; }, 0.05);
    }
    ASSERT_TRUE(runUntil([&] { return window->bounds().size == Size{700, 500}; }, 20));
    ASSERT_TRUE(runUntil([&] { return second->view()->convertPointToView({0, 0}, nullptr).x == 0; }, 20));
    Rect page = second->webView->convertRectToView(second->webView->bounds(), nullptr);
    EXPECT_EQ((Point{page.maxX(), page.maxY()}), (Point{700, 500})) << "the page does not reach the corner";
    EXPECT_TRUE(showsColour({690, 490}, blue));
    Screen::main().reset();
}

} // namespace
