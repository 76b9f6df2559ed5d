/*
 * Base fixture for web screen tests, with the engine path taken from the test parameter. For the
 * UIWebView path, the fixture keeps the WKWebView class hidden in the class registry for as long
 * as it lives. It builds RecordingScreens that write to a journal it owns, so the records outlive
 * the screens. Its helpers run appearance and disappearance without animation and read stored user
 * defaults.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/ClassRegistry.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebEngineView.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "tests/web/RecordingScreen.h"
#include "web/PVWebViewBaseController.h"
#include "tests/support/ScreenEngine.h"

namespace parvela::test {

// A screen on a simulated site, on the engine path of the test's parameter.
class WebScreenTest : public SimulatedSiteTest, public ::testing::WithParamInterface<Engine> {
protected:
    WebScreenTest() {
        // The optional member holds the hiding, and it ends with the fixture at the end of the
        // test.
        if (GetParam() == Engine::UI) m_hidden.emplace("WKWebView");
    }

    std::shared_ptr<RecordingScreen> makeScreen(std::optional<std::string> address = "http://site.test/") {
        // The fixture's journal is passed in so the screen's records are still readable after the
        // screen is gone.
        return platform::ViewController::make<RecordingScreen>(journal, std::move(address));
    }
    // Made, its view loaded and its default page loaded.
    std::shared_ptr<RecordingScreen> loadedScreen(std::optional<std::string> address = "http://site.test/") {
        auto screen = makeScreen(std::move(address));
        // Loading the view starts the default page's load; settle lets it finish before the screen
        // is returned.
        screen->view();
        settle();
        return screen;
    }
    static void appear(platform::ViewController& screen) {
        // Not animated, and ended at once, so the appearance callbacks have run before the helper
        // returns.
        screen.beginAppearanceTransition(true, false);
        screen.endAppearanceTransition();
    }
    static void disappear(platform::ViewController& screen) {
        screen.beginAppearanceTransition(false, false);
        screen.endAppearanceTransition();
    }
    static std::optional<std::string> stored(const std::string& key) {
        return platform::UserDefaults::standard().stringForKey(key);
    }
    bool isWK() const { return GetParam() == Engine::WK; }

    std::shared_ptr<RecordingScreen::Journal> journal = std::make_shared<RecordingScreen::Journal>();

private:
    std::optional<platform::ClassRegistry::Hidden> m_hidden;
};

} // namespace parvela::test
