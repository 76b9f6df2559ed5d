#pragma once

namespace parvela::demo {
class XDriver;

// The steps of a walk through the application on the demo site, at the places where the
// window (375 x 667) shows them: the tab bar along the bottom, the navigation bar's back
// button at the top left, and the demo pages' fixed layout (a 56-pixel header, then the
// content) in the web view below the 64-pixel bar. Each step waits for what it started.
namespace TourSteps {

inline constexpr double firstPageSeconds = 4.0;

void leaveIntro(XDriver& driver);
void selectTab(XDriver& driver, int index);
void openFirstPitch(XDriver& driver);
void goBack(XDriver& driver);
void tapWeChatSignIn(XDriver& driver);

} // namespace TourSteps
} // namespace parvela::demo
