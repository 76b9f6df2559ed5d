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
    parvela::demo::XDriver::pause(step::firstPageSeconds);
    shoot("1-intro");
    step::leaveIntro(driver);
    shoot("2-home");
    step::selectTab(driver, 1);
    shoot("3-category");
    step::selectTab(driver, 0);
    step::openFirstPitch(driver);
    shoot("4-pushed-page");
    step::goBack(driver);
    step::selectTab(driver, 3);
    shoot("5-login-screen");
    step::tapWeChatSignIn(driver);
    shoot("6-alert");
    return written == 6 ? 0 : 1;
}
