// No browser chrome on the application's pages, on real WebKitGTK views in a desktop
// window driven by real X input: no context menu, no copy of nothing over the desktop's
// clipboard, and no scroll bar where the web view's scroll view shows no indicator.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/platform/desktop/XInput.h"

using namespace platform;

namespace {

void textPage(httplib::Server& server) {
    server.Get("/text", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Text</title></head><body style='margin:0;font-size:30px'>"
                             "<p>Plain words to copy</p></body></html>",
                             "text/html; charset=utf-8");
    });
}

// The base screen's own script that turns text selection off.
constexpr const char* selectionOff = "document.documentElement.style.webkitUserSelect='none';";

class PageChromeOnWebKitTest : public parvela::test::WebKitSiteTest {
protected:
    PageChromeOnWebKitTest() : WebKitSiteTest(textPage) {}

    void SetUp() override {
        WebKitSiteTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        page = std::make_shared<WKWebView>(window->bounds());
        window->addSubview(page);
        desktop = std::make_unique<DesktopWindow>(window);
        input = std::make_unique<parvela::test::XInput>(desktop->gtkWindow());
    }
    void TearDown() override {
        desktop.reset();
        page.reset();
        window.reset();
        WebKitSiteTest::TearDown();
    }

    void show(const std::string& path, const std::string& title) {
        page->loadRequest(UrlRequest::withString(url(path)));
        ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->title() == title; }));
        desktop->show();
        gtk_window_present(desktop->gtkWindow());
        pause(0.3);
    }
    static void pause(double seconds) { runUntil([] { return false; }, seconds); }
    void evaluate(const std::string& script) {
        bool done = false;
        page->evaluateJavaScript(script, [&](ScriptResult) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }

    // A menu shows in a pop-up window of its own.
    static bool popUpShown() {
        GList* toplevels = gtk_window_list_toplevels();
        bool shown = false;
        for (GList* each = toplevels; each; each = each->next) {
            auto* toplevel = GTK_WINDOW(each->data);
            shown = shown || (gtk_window_get_window_type(toplevel) == GTK_WINDOW_POPUP &&
                              gtk_widget_get_visible(GTK_WIDGET(toplevel)));
        }
        g_list_free(toplevels);
        return shown;
    }

    static std::string clipboardText() {
        gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        std::string result = text ? text : "(nothing)";
        g_free(text);
        return result;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<WKWebView> page;
    std::unique_ptr<DesktopWindow> desktop;
    std::unique_ptr<parvela::test::XInput> input;
};

TEST_F(PageChromeOnWebKitTest, ASecondaryClickShowsNoMenuOnAPageOrInAField) {
    show("/form", "Form");
    for (Point point : {Point{100, 20}, Point{200, 400}}) {
        input->secondaryClick(point);
        // A menu comes within a few hundredths of a second: 2 s is far beyond it.
        EXPECT_FALSE(runUntil(popUpShown, 2)) << "a menu at " << point.x << "," << point.y;
        gtk_widget_hide(GTK_WIDGET(desktop->gtkWindow())); // closes a menu that came anyway
        gtk_widget_show(GTK_WIDGET(desktop->gtkWindow()));
        pause(0.3);
    }
}

// Select all, copy: what is selected is copied, and with selection off nothing is, the
// clipboard keeps what it had.
TEST_F(PageChromeOnWebKitTest, ACopyCopiesTheSelectionAndACopyOfNothingLeavesTheClipboard) {
    show("/text", "Text");
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "kept", -1);
    input->click({200, 300});
    pause(0.3);
    input->chord({"Control_L", "a"});
    input->chord({"Control_L", "c"});
    EXPECT_TRUE(runUntil([] { return clipboardText().find("Plain words to copy") != std::string::npos; }, 20))
        << clipboardText();

    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "kept", -1);
    evaluate(selectionOff);
    evaluate("window.getSelection().removeAllRanges()");
    input->click({200, 300});
    pause(0.3);
    input->chord({"Control_L", "a"});
    input->chord({"Control_L", "c"});
    input->chord({"Control_L", "Insert"});
    // A copy takes a few hundredths of a second: 2 s is far beyond it.
    EXPECT_FALSE(runUntil([] { return clipboardText() != "kept"; }, 2)) << clipboardText();
}

struct IndicatorCase {
    bool shown;
};

class ScrollBarsOnWebKitTest : public PageChromeOnWebKitTest, public ::testing::WithParamInterface<IndicatorCase> {};

// While the page scrolls, the strip at its right edge shows something other than the
// page's colour (the scroll bar) exactly when the scroll view shows its indicator.
TEST_P(ScrollBarsOnWebKitTest, ThePageShowsAScrollBarOnlyWhereItsScrollViewShowsAnIndicator) {
    page->scrollView()->setShowsVerticalScrollIndicator(GetParam().shown);
    page->scrollView()->setShowsHorizontalScrollIndicator(GetParam().shown);
    show("/colour/00ff00", "Colour");
    const Color green{0, 1, 0, 1};
    bool barSeen = false;
    for (int round = 0; round < 6 && !barSeen; ++round) {
        input->wheel({187, 300}, round % 2 ? -3 : 3);
        for (int shot = 0; shot < 5 && !barSeen; ++shot) {
            pause(0.1);
            auto picture = desktop->screenshot();
            ASSERT_TRUE(picture);
            int scale = static_cast<int>(picture->scale());
            for (int y = 100; y < 600 && !barSeen; y += 4) {
                for (int x = 375 - 14; x < 375; ++x) {
                    if (!picture->pixelAt(x * scale, y * scale).isClose(green, 0.05)) barSeen = true;
                }
            }
        }
    }
    EXPECT_EQ(barSeen, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Indicators, ScrollBarsOnWebKitTest, ::testing::Values(IndicatorCase{true}, IndicatorCase{false}),
                         [](const auto& each) { return each.param.shown ? "Shown" : "Hidden"; });

} // namespace
