// A short tour of the running application, played with real X input, with a picture of
// each step written to a folder:
//   parvela-tour FOLDER
// It waits for the window named "Parvela", then: the intro, swiped through to the tab bar;
// the category tab; a pushed page from the home tab and back; the mine tab, whose login
// screen opens while signed out; an alert (the WeChat sign-in, with no WeChat app here).
#include <filesystem>
#include <iostream>
#include <string>

#include "demo/tour/TourSteps.h"
#include "demo/tour/XDriver.h"

namespace {

// A show for a person to look at, so it goes by the clock: the first page is up well within
// firstPageSeconds, a page from the loopback site loaded and painted within pageSeconds, an
// animation (a push, a presentation, the intro's paging) over within settleSeconds.
constexpr double firstPageSeconds = 4.0;
constexpr double pageSeconds = 2.5;
constexpr double settleSeconds = 1.0;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: parvela-tour FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    parvela::demo::XDriver driver;
    if (!driver.connected()) {
        std::cerr << "parvela-tour: no X display\n";
        return 1;
    }
    if (!driver.findWindow("Parvela", 60)) {
        std::cerr << "parvela-tour: the application's window did not appear\n";
        return 1;
    }
    int written = 0;
    auto shoot = [&](const std::string& name) {
        auto path = folder / (name + ".png");
        if (parvela::demo::XDriver::writePng(driver.picture(), path.string())) {
            std::cout << "screenshot: " << path.string() << std::endl;
            ++written;
        }
    };
    namespace step = parvela::demo::TourSteps;
    using parvela::demo::XDriver;
    XDriver::pause(firstPageSeconds);
    shoot("1-intro");
    for (int page = 0; page < step::introPages; ++page) {
        step::swipeIntroPage(driver);
        XDriver::pause(settleSeconds);
    }
    XDriver::pause(pageSeconds - settleSeconds);
    shoot("2-home");
    step::selectTab(driver, 1);
    XDriver::pause(pageSeconds);
    shoot("3-category");
    step::selectTab(driver, 0);
    XDriver::pause(pageSeconds);
    step::openFirstPitch(driver);
    XDriver::pause(settleSeconds + pageSeconds);
    shoot("4-pushed-page");
    step::goBack(driver);
    XDriver::pause(settleSeconds);
    step::selectTab(driver, 3);
    XDriver::pause(pageSeconds);
    shoot("5-login-screen");
    step::tapWeChatSignIn(driver);
    XDriver::pause(settleSeconds);
    shoot("6-alert");
    return written == 6 ? 0 : 1;
}
