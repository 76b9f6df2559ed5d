#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/platform/desktop/XInput.h"
#include "tests/support/ViewTree.h"

using namespace platform;
using parvela::test::addView;

namespace {

const Color green{0, 1, 0, 1};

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

} // namespace
