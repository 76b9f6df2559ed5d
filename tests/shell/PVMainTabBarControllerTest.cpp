/*
 * Exercises PVMainTabBarController inside a ShellFixture. The tests cover how its four tab items
 * are styled and the login gate on tabs 2 and 3. The gate reads the "isLogin" user default and
 * presents a screen titled "login" only when a tab is tapped. Selections made in code do not pass
 * through it. The last test ties the controller's push-client status logging to its lifetime by
 * posting a status notification after the shell is destroyed. Each case writes the defaults first
 * and then builds a fresh shell.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/categories/ColorFlat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/components/PushClient.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/drawing/Image.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

using platform::UserDefaults;

TEST(PVMainTabBarController, StylesTheFourItemsWithTheirImagesAndTheGreenSelectedTitle) {
    ShellFixture shell;
    const auto& items = shell.tabs->tabBar().items();
    // The fixture storyboard has exactly four tabs; the loop below indexes them by position.
    ASSERT_EQ(items.size(), 4u);
    const char* names[] = {"tabbar_mainframe", "tabbar_discover", "tabbar_message", "tabbar_contacts"};
    for (std::size_t index = 0; index < 4; ++index) {
        ASSERT_TRUE(items[index]->image()) << names[index];
        EXPECT_EQ(items[index]->image()->size(), platform::Image::named(names[index])->size());
        // A selected image equal to the plain image would mean the selected state has no separate
        // artwork.
        EXPECT_NE(items[index]->selectedImage(), items[index]->image()) << names[index];
        auto selected = items[index]->titleTextAttributesForState(platform::ControlState::Selected);
        ASSERT_TRUE(selected && selected->foregroundColor);
        EXPECT_EQ(*selected->foregroundColor, ColorFlat::colorWithHexCode("15CF64"));
    }
    EXPECT_EQ(items[2]->title(), "消息") << "titles come from the storyboard";
}

struct GateCase {
    std::optional<std::string> isLogin;
    std::size_t tab;
    bool presentsLogin;
};

// Only the exact string "false" gates. "FALSE", an empty string and a missing value all let tabs 2
// and 3 through, and tabs 0 and 1 are never gated. The tapped tab becomes selected whether or not
// the login screen appears over it.
TEST(PVMainTabBarController, TheLoginGateCoversTabsTwoAndThreeOnlyWhileLoggedOut) {
    const GateCase cases[] = {
        {"false", 2, true}, {"false", 3, true}, {"false", 0, false}, {"false", 1, false},
        {"true", 2, false}, {"true", 3, false}, {std::nullopt, 2, false}, {std::nullopt, 3, false},
        {"FALSE", 3, false}, {"", 2, false},
    };
    for (const auto& gate : cases) {
        // A case with no value passes nullopt for "isLogin" instead of a string.
        UserDefaults::standard().setObject(gate.isLogin ? std::optional<platform::Value>(*gate.isLogin) : std::nullopt,
                                           "isLogin");
        // Built after the default is written, so each case's controller starts from that case's
        // value.
        ShellFixture shell;
        shell.tabs->tapTab(gate.tab);
        std::string label = gate.isLogin.value_or("(none)") + " tab " + std::to_string(gate.tab);
        EXPECT_EQ(shell.tabs->selectedIndex(), gate.tab) << label;
        auto presented = shell.tabs->presentedViewController();
        EXPECT_EQ(presented != nullptr, gate.presentsLogin) << label;
        if (presented) {
            EXPECT_EQ(presented->title(), "login") << label;
        }
    }
}

TEST(PVMainTabBarController, TheLoginScreenCoversTheTabAtOnceAndAgainAtASecondTap) {
    UserDefaults::standard().setObject(platform::Value("false"), "isLogin");
    ShellFixture shell;
    shell.tabs->tapTab(3);
    auto login = shell.tabs->presentedViewController();
    ASSERT_TRUE(login);
    // Appeared straight after the tap, with no run-loop time, shows the presentation ran without
    // animation.
    EXPECT_EQ(login->appearanceState(), platform::AppearanceState::Appeared) << "presented without animation";
    login->dismissViewControllerAnimated(false);
    shell.tabs->tapTab(3);
    // The second tap lands on the tab that is already selected and still triggers the gate.
    EXPECT_TRUE(shell.tabs->presentedViewController()) << "a tap on the selected tab asks again";
}

TEST(PVMainTabBarController, SelectionsInCodeDoNotPassTheGate) {
    UserDefaults::standard().setObject(platform::Value("false"), "isLogin");
    ShellFixture shell;
    // setSelectedIndex bypasses the tap path, so the logged-out state presents nothing even for
    // tabs 2 and 3.
    shell.tabs->setSelectedIndex(2);
    shell.tabs->setSelectedIndex(3);
    EXPECT_FALSE(shell.tabs->presentedViewController());
}

TEST(PVMainTabBarController, LogsThePushClientsStatusWhileItLives) {
    // This capture outlives the shell block, so it collects every line logged while the controller
    // was alive.
    platform::Log::Capture log;
    {
        ShellFixture shell;
        auto& client = platform::PushClient::shared();
        client.setupWithOption({});
        // A 32-byte token of all 7s, enough to drive registration.
        client.registerDeviceToken(platform::Bytes(32, 7));
        // Advancing by zero runs the callbacks already queued on the main run loop, so the status
        // lines are logged before the checks.
        platform::RunLoop::main().advance(0);
        EXPECT_TRUE(log.contains("已连接"));
        EXPECT_TRUE(log.contains("已注册"));
        EXPECT_TRUE(log.contains("已登录"));
        EXPECT_TRUE(log.contains("get RegistrationID"));
        EXPECT_TRUE(log.contains("RegistrationID"));
        EXPECT_TRUE(shell.tabs->remotePush());
    }
    // A fresh capture holds only lines logged after the shell and its controller are destroyed.
    platform::Log::Capture after;
    platform::NotificationCenter::defaultCenter().post(platform::PushClientNotification::networkDidClose);
    EXPECT_FALSE(after.contains("未连接")) << "the observer went with the controller";
}

} // namespace
} // namespace parvela::test
