#include "demo/tour/TourSteps.h"

#include "demo/tour/XDriver.h"

namespace parvela::demo::TourSteps {
namespace {

// The window's layout: a 20-pixel status area and a 44-pixel navigation bar above the web
// view, a 49-pixel tab bar with four items along the bottom.
constexpr int windowWidth = 375;
constexpr int windowHeight = 667;
constexpr int webTop = 64;
constexpr int tabBarMiddle = windowHeight - 49 / 2;

// Animations (a push, a presentation, the intro's paging) end well within this.
constexpr double settleSeconds = 1.0;
// A page from the loopback site is loaded and painted well within this.
constexpr double pageSeconds = 2.5;

} // namespace

void leaveIntro(XDriver& driver) {
    // Three pages; a swipe past the last one leaves the intro.
    for (int page = 0; page < 3; ++page) {
        driver.drag(windowWidth - 40, windowHeight / 2, 40, windowHeight / 2);
        XDriver::pause(settleSeconds);
    }
    XDriver::pause(pageSeconds - settleSeconds);
}

void selectTab(XDriver& driver, int index) {
    driver.click(windowWidth * (2 * index + 1) / 8, tabBarMiddle);
    XDriver::pause(pageSeconds);
}

void openFirstPitch(XDriver& driver) {
    // The home page's first pitch link: below the 56-pixel header and the list's margins.
    driver.click(80, webTop + 104);
    XDriver::pause(settleSeconds + pageSeconds);
}

void goBack(XDriver& driver) {
    driver.click(25, 42);
    XDriver::pause(settleSeconds);
}

void tapWeChatSignIn(XDriver& driver) {
    // The login page's "Sign in with WeChat" link, under the form and the Weibo link.
    driver.click(70, webTop + 304);
    XDriver::pause(settleSeconds);
}

} // namespace parvela::demo::TourSteps
