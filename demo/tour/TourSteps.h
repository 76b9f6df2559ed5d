#pragma once

namespace parvela::demo {
class XDriver;

// The steps of a walk through the application on the demo site, at the places where the
// window (375 x 667) shows them: the tab bar along the bottom, the navigation bar's back
// button at the top left, and the demo pages' fixed layout (a 56-pixel header, then the
// content) in the web view below the 64-pixel bar. A step only gives the input; the caller
// waits for what it started (the tour for a while, the end-to-end test for what it sees).
namespace TourSteps {

// The window's layout: a 20-pixel status area and a 44-pixel navigation bar above the web
// view, a 49-pixel tab bar with four items along the bottom.
inline constexpr int windowWidth = 375;
inline constexpr int windowHeight = 667;
inline constexpr int webTop = 64;
inline constexpr int tabBarHeight = 49;
inline constexpr int tabBarTop = windowHeight - tabBarHeight;
// The demo pages' blue header, the first 56 pixels of every page.
inline constexpr int pageHeaderHeight = 56;

// The intro's pages; a swipe past the last one leaves it.
inline constexpr int introPages = 3;

void swipeIntroPage(XDriver& driver);
void selectTab(XDriver& driver, int index);
void openFirstPitch(XDriver& driver);
void goBack(XDriver& driver);
// The login page's two fields and its button.
void tapLoginName(XDriver& driver);
void tapPassword(XDriver& driver);
void tapSignIn(XDriver& driver);
void tapWeChatSignIn(XDriver& driver);
// The navigation bar's share button (a pushed page with share information, when WeChat
// is there), then the share sheet's first item, "微信".
void tapShare(XDriver& driver);
void tapShareToWeChat(XDriver& driver);
// A pull down from the top of the page shown, far enough to refresh it.
void pullToRefresh(XDriver& driver);
// The mine page's sign-out button, while signed in.
void tapSignOut(XDriver& driver);
// The sign-out confirmation's "确定".
void confirmSignOut(XDriver& driver);

} // namespace TourSteps
} // namespace parvela::demo
