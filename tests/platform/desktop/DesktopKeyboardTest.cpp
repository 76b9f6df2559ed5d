// The keyboard in the desktop window, driven with real X key presses (XTest): overlays
// keep every key from the page behind them and give the focus back; controls are reached
// and pressed from the keyboard with a visible ring; Alt+Left and the pointer's back button
// go back; the intro pages with the keys and the sideways wheel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/components/AlertCard.h"
#include "platform/components/IntroView.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarButton.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/web/WKWebView.h"
#include "social/QSActionSheet.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/platform/desktop/XInput.h"

using namespace platform;

namespace {

// Two text fields, and in the title every key the page received: "keys N first|second".
const char* keysPage = R"(<html><head><title>keys 0 |</title></head><body style="margin:0">
<input id="first" style="display:block;width:300px;height:40px">
<input id="second" style="display:block;width:300px;height:40px">
<script>
let count = 0;
const show = () => {
  document.title = 'keys ' + count + ' ' + document.getElementById('first').value + '|' +
                   document.getElementById('second').value;
};
addEventListener('keydown', () => { ++count; show(); }, true);
addEventListener('input', show, true);
</script></body></html>)";

class PageScreen : public ViewController {
public:
    std::shared_ptr<WKWebView> webView = std::make_shared<WKWebView>(Rect{0, 0, 375, 667});
    // Where the page starts: below the bars, as the application's screens have it.
    double top = 0;

protected:
    void viewDidLoad() override {
        Rect area = view()->bounds();
        webView->setFrame({0, top, area.width(), area.height() - top});
        webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(webView);
    }
};

std::shared_ptr<Button> barButton(const Color& colour, std::function<void()> action) {
    auto button = std::make_shared<Button>(Rect{0, 0, 40, 30});
    button->setBackgroundColor(colour);
    button->addAction(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

class DesktopKeyboardTest : public parvela::test::WebKitSiteTest {
protected:
    DesktopKeyboardTest()
        : WebKitSiteTest([](httplib::Server& server) {
              server.Get("/keys", [](const httplib::Request&, httplib::Response& response) {
                  response.set_content(keysPage, "text/html; charset=utf-8");
              });
          }) {}

    void SetUp() override {
        WebKitSiteTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        desktop.reset();
        window.reset();
        WebKitSiteTest::TearDown();
    }

    void show() {
        desktop = std::make_unique<DesktopWindow>(window);
        input = std::make_unique<parvela::test::XInput>(desktop->gtkWindow());
        desktop->show();
        gtk_window_present(desktop->gtkWindow());
    }

    // The screen's page, loaded, with the window shown.
    std::shared_ptr<PageScreen> showPageScreen() {
        auto screen = ViewController::make<PageScreen>();
        window->setRootViewController(screen);
        screen->webView->loadRequest(UrlRequest::withString(url("/keys")));
        show();
        EXPECT_TRUE(runUntil([&] { return !screen->webView->isLoading() && titleOf(*screen) == "keys 0 |"; }));
        return screen;
    }

    static std::string titleOf(PageScreen& screen) { return screen.webView->title(); }

    // Serves the run loop a while for keys that must not arrive to have had their chance.
    static void settle() { runUntil([] { return false; }, 0.5); }

    Color colourAt(Point point) {
        auto shot = desktop->screenshot();
        if (!shot) return Color::clear();
        return shot->pixelAt(static_cast<int>(point.x * shot->scale()), static_cast<int>(point.y * shot->scale()));
    }

    std::shared_ptr<Window> window;
    std::unique_ptr<DesktopWindow> desktop;
    std::unique_ptr<parvela::test::XInput> input;
};

const Color ringBlue{0x1a / 255.0, 0x73 / 255.0, 0xe8 / 255.0, 1};

// Typed text goes to the page, the first Tab into its first field; an alert keeps every
// key from it (Tab, letters, Enter held down since before it came), takes Escape as its
// cancel (during its appearance too), and gives the focus back to the field it took it from.
TEST_F(DesktopKeyboardTest, AnAlertKeepsEveryKeyFromThePageAndGivesTheFocusBack) {
    auto screen = showPageScreen();
    input->key("Tab");
    input->type("ab");
    ASSERT_TRUE(runUntil([&] { return titleOf(*screen) == "keys 3 ab|"; }, 10)) << titleOf(*screen);

    int oks = 0, cancels = 0;
    auto card = std::make_shared<AlertCard>("Title", "Message");
    card->addAction(AlertAction::make("OK", AlertActionStyle::Default, [&](const AlertAction&) { ++oks; }));
    card->addAction(AlertAction::make("Cancel", AlertActionStyle::Cancel, [&](const AlertAction&) { ++cancels; }));
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    ASSERT_TRUE(runUntil([&] { return card->isShown(); }, 10));
    settle();
    input->key("Tab");
    input->key("Tab");
    input->type("q");
    settle();
    EXPECT_EQ(titleOf(*screen), "keys 3 ab|") << "a key reached the page behind the alert";
    input->key("Escape");
    EXPECT_TRUE(runUntil([&] { return !card->isPresented(); }, 10)) << "Escape did not cancel the alert";
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
    input->type("c");
    EXPECT_TRUE(runUntil([&] { return titleOf(*screen) == "keys 4 abc|"; }, 10))
        << "the focus did not come back to the field: " << titleOf(*screen);

    // Escape as the alert appears.
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    input->key("Escape");
    EXPECT_TRUE(runUntil([&] { return cancels == 2 && !card->isPresented(); }, 10));

    // Enter held down from the page on: its repeats press nothing on the alert.
    input->keyDown("Return");
    ASSERT_TRUE(runUntil([&] { return titleOf(*screen) == "keys 5 abc|"; }, 10)) << titleOf(*screen);
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    ASSERT_TRUE(runUntil([&] { return card->isShown(); }, 10));
    settle();
    for (int repeat = 0; repeat < 3; ++repeat) input->keyDown("Return");
    settle();
    input->keyUp("Return");
    settle();
    EXPECT_EQ(oks, 0) << "a held key pressed the alert's button";
    EXPECT_TRUE(card->isShown());
    // A fresh press is a press: the focused button (the first) answers.
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return oks == 1 && !card->isPresented(); }, 10));
    EXPECT_EQ(titleOf(*screen), "keys 5 abc|");
}

// An alert without a cancel action (the forced update) stays on Escape, and the page
// behind it gets nothing; a link the user tabs to is out of reach.
TEST_F(DesktopKeyboardTest, AnAlertWithoutCancelStaysOnEscape) {
    auto screen = showPageScreen();
    int updates = 0;
    auto card = std::make_shared<AlertCard>("Update", "Now");
    card->addAction(AlertAction::make("Update", AlertActionStyle::Destructive, [&](const AlertAction&) { ++updates; }));
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    input->key("Escape");
    for (const char* key : {"Tab", "Tab", "Escape", "space", "Left"}) input->key(key);
    input->type("x");
    settle();
    EXPECT_TRUE(card->isShown());
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(titleOf(*screen), "keys 0 |");
    // The only button has the focus, drawn round it.
    auto button = card->buttons().front();
    Rect frame = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_TRUE(colourAt({frame.minX() + 1, frame.midY()}).isClose(ringBlue, 0.1)) << "no focus ring";
    card->hide();
}

// The action sheet, from its slide in on: keys never reach the page, Escape is its cancel
// button, arrows and Enter choose an item.
TEST_F(DesktopKeyboardTest, TheActionSheetTakesTheKeysFromItsSlideOn) {
    auto screen = showPageScreen();
    int chosen = 0;
    auto item = std::make_shared<QSActionSheetItem>();
    item->setTitle("Item");
    item->setHandler([&](const std::shared_ptr<QSActionSheetItem>&) { ++chosen; });
    auto sheet = QSActionSheet::actionSheetWithTitle("Share", {item}, "Cancel");
    sheet->show();
    // During the slide.
    input->type("z");
    input->key("Escape");
    EXPECT_TRUE(runUntil([&] { return !sheet->isShowing(); }, 10)) << "Escape did not close the sheet";
    EXPECT_EQ(chosen, 0);

    sheet = QSActionSheet::actionSheetWithTitle("Share", {item}, "Cancel");
    sheet->show();
    settle();
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return chosen == 1 && !sheet->isShowing(); }, 10)) << "Enter did not choose the item";
    settle();
    EXPECT_EQ(titleOf(*screen), "keys 0 |") << "a key reached the page behind the sheet";
    input->type("k");
    EXPECT_TRUE(runUntil([&] { return titleOf(*screen) == "keys 1 |"; }, 10)) << "the page lost the keyboard";
}

// The intro has the keyboard until it leaves: arrows and Enter page through it as the
// swipe does, past the last page it goes; the sideways wheel pages too.
TEST_F(DesktopKeyboardTest, TheIntroPagesWithTheKeysAndTheSidewaysWheel) {
    auto screen = showPageScreen();
    auto makeIntro = [&] {
        std::vector<IntroPage> pages;
        for (const auto& colour : {Color::red(), Color::green(), Color::blue()}) {
            auto view = std::make_shared<View>();
            view->setBackgroundColor(colour);
            pages.push_back(IntroPage::withCustomView(view));
        }
        auto intro = std::make_shared<IntroView>(window->bounds(), std::move(pages));
        intro->setSwipeToExit(true);
        intro->showInView(*window);
        return intro;
    };
    auto intro = makeIntro();
    settle();
    input->key("Right");
    EXPECT_TRUE(runUntil([&] { return intro->currentPageIndex() == 1; }, 10));
    input->key("Left");
    EXPECT_TRUE(runUntil([&] { return intro->scrollView().contentOffset().x == 0; }, 10));
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return intro->scrollView().contentOffset().x == 375; }, 10));
    input->key("Return");
    input->type("z");
    EXPECT_TRUE(runUntil([&] { return intro->scrollView().contentOffset().x == 750; }, 10));
    input->key("Right");
    EXPECT_TRUE(runUntil([&] { return !intro->superview(); }, 10)) << "the intro did not leave";
    EXPECT_EQ(titleOf(*screen), "keys 0 |") << "a key reached the page behind the intro";
    input->type("k");
    EXPECT_TRUE(runUntil([&] { return titleOf(*screen) == "keys 1 |"; }, 10)) << "the page lost the keyboard";

    intro = makeIntro();
    settle();
    input->wheelSideways({200, 300}, 6);
    EXPECT_TRUE(runUntil([&] { return intro->scrollView().contentOffset().x == 375; }, 10))
        << intro->scrollView().contentOffset().x;
    intro->removeFromSuperview();
}

// Tab goes from the page's fields to the controls (the bars' buttons, the tab bar's
// items), each drawn with the ring, Enter presses them; Alt+Left and the pointer's back
// button press the pushed screen's Back.
TEST_F(DesktopKeyboardTest, ControlsAreReachedFromTheKeyboardAndBackGoesBack) {
    auto first = ViewController::make<PageScreen>();
    first->top = 64;
    auto navigation = ViewController::make<NavigationController>(first);
    auto other = ViewController::make<ViewController>();
    auto tabs = ViewController::make<TabBarController>();
    tabs->setViewControllers({navigation, other});
    window->setRootViewController(tabs);
    int shares = 0;
    auto share = barButton(Color::green(), [&] { ++shares; });
    first->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(share));
    first->webView->loadRequest(UrlRequest::withString(url("/keys")));
    show();
    ASSERT_TRUE(runUntil([&] { return titleOf(*first) == "keys 0 |"; }));

    // Into the page's fields, then out of the page to the tab bar's items.
    input->key("Tab");
    input->type("a");
    input->key("Tab");
    input->type("b");
    ASSERT_TRUE(runUntil([&] { return titleOf(*first) == "keys 4 a|b"; }, 10)) << titleOf(*first);
    input->key("Tab");
    settle();
    input->key("Tab");
    settle();
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return tabs->selectedIndex() == 1; }, 10)) << "Enter on the second tab item";
    EXPECT_EQ(titleOf(*first), "keys 5 a|b");
    // Shift+Tab back to the first item, shown with the ring.
    input->key("Tab", {"Shift_L"});
    settle();
    auto item = tabs->tabBar().subviews().front();
    for (const auto& view : tabs->tabBar().subviews()) {
        if (dynamic_cast<TabBarButton*>(view.get())) {
            item = view;
            break;
        }
    }
    Rect itemFrame = item->convertRectToView(item->bounds(), nullptr);
    EXPECT_TRUE(colourAt({itemFrame.minX() + 1, itemFrame.midY()}).isClose(ringBlue, 0.1)) << "no focus ring";
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return tabs->selectedIndex() == 0; }, 10));

    // Backwards through the page's two fields to the Share button, drawn with the ring.
    Rect shareFrame = share->convertRectToView(share->bounds(), nullptr);
    auto shareRinged = [&] { return colourAt({shareFrame.minX() + 1, shareFrame.midY()}).isClose(ringBlue, 0.1); };
    // (WebKitGTK may take the page itself for a stop before its last field.)
    bool ringed = false;
    for (int back = 0; back < 4 && !ringed; ++back) {
        input->key("Tab", {"Shift_L"});
        ringed = runUntil(shareRinged, 2);
    }
    EXPECT_TRUE(ringed) << "no focus ring on Share";
    input->key("Return");
    EXPECT_TRUE(runUntil([&] { return shares == 1; }, 10)) << "Share was not pressed";

    // Back from a pushed screen: Alt+Left, then the pointer's back button.
    for (int way = 0; way < 2; ++way) {
        auto second = ViewController::make<PageScreen>();
        second->navigationItem().setLeftBarButtonItem(
            std::make_shared<BarButtonItem>(barButton(Color::red(), [&] { navigation->popViewControllerAnimated(false); })));
        second->webView->loadRequest(UrlRequest::withString(url("/keys")));
        navigation->pushViewController(second, Animated::No);
        ASSERT_TRUE(runUntil([&] { return titleOf(*second) == "keys 0 |"; }));
        if (way == 0) {
            input->key("Left", {"Alt_L"});
        } else {
            input->moveTo({200, 300});
            input->clickButton(8);
        }
        EXPECT_TRUE(runUntil([&] { return navigation->topViewController() == first; }, 10)) << "way " << way;
        EXPECT_EQ(titleOf(*second), "keys 0 |") << "the page got the key";
    }
}

} // namespace
