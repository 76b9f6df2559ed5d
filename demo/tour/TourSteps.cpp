#include "demo/tour/TourSteps.h"

#include "demo/tour/XDriver.h"

namespace parvela::demo::TourSteps {
namespace {

constexpr int tabBarMiddle = tabBarTop + tabBarHeight / 2;

// A point of the page shown, from the top of the web view.
void tapPage(XDriver& driver, int x, int pageY) { driver.click(x, webTop + pageY); }

} // namespace

void swipeIntroPage(XDriver& driver) {
    driver.drag(windowWidth - 40, windowHeight / 2, 40, windowHeight / 2);
}

void selectTab(XDriver& driver, int index) { driver.click(windowWidth * (2 * index + 1) / 8, tabBarMiddle); }

// The places below follow the demo pages' style: the header, the main block's 8-pixel
// padding, then blocks whose margins collapse (16 around paragraphs, lists and forms).

void openFirstPitch(XDriver& driver) {
    // The home page's first pitch link, a 48-pixel block at the top of the list.
    tapPage(driver, 80, 104);
}

void goBack(XDriver& driver) { driver.click(25, 42); }

void tapLoginName(XDriver& driver) { tapPage(driver, windowWidth / 2, 102); }

void tapPassword(XDriver& driver) { tapPage(driver, windowWidth / 2, 154); }

void tapSignIn(XDriver& driver) { tapPage(driver, windowWidth / 2, 212); }

void tapWeChatSignIn(XDriver& driver) {
    // The "Sign in with WeChat" link, under the form and the Weibo link.
    tapPage(driver, 70, 304);
}

void tapShare(XDriver& driver) { driver.click(windowWidth - 25, 42); }

void tapShareToWeChat(XDriver& driver) {
    // The sheet along the bottom: a title (30), one row of 60-pixel icons 15 into a
    // 105-pixel strip, a 20-pixel page control, then "取 消" (10 + 42) and 20 below it;
    // the first icon's left edge is 20 from the sheet's.
    const int sheetTop = windowHeight - (30 + 105 + 20 + 10 + 42 + 20);
    driver.click(20 + 30, sheetTop + 30 + 15 + 30);
}

void pullToRefresh(XDriver& driver) {
    driver.drag(windowWidth / 2, webTop + 80, windowWidth / 2, webTop + 320, 16);
}

void tapSignOut(XDriver& driver) {
    // Under the "Signed in as" line and the pitch link.
    tapPage(driver, windowWidth / 2, 184);
}

void confirmSignOut(XDriver& driver) {
    // A 280 x 130 card whose top edge is at the middle of the window; "确定" is the left of
    // two 100 x 44 buttons that stand 15 above its bottom.
    driver.click(windowWidth / 2 - 60, windowHeight / 2 + 130 - 15 - 22);
}

} // namespace parvela::demo::TourSteps
