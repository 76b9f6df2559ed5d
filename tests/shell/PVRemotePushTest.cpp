/*
 * Tests PVRemotePush's handling of notification payloads. pushJumpHandler reads the "link" and
 * "tab" keys. A link is opened outside the application, pushed as a page on the current tab, or
 * dropped with one log line. A tab is selected only when it is a whole number from 0 to 3.
 * JumpFixture captures outside opens through the application's URL opener and finds pushed pages
 * on the selected tab's navigation stack. Further tests cover checkAppState's split between
 * foreground and background delivery, alertBody extraction, and the log lines of the status
 * handlers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/TabBar.h"
#include "shell/PVRemotePush.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

using platform::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The shell in a key window, recording what opens outside the application.
struct JumpFixture : ShellFixture {
    // Absolute strings of every URL the application was asked to open outside, in call order.
    std::vector<std::string> opened;
    JumpFixture() {
        // The opener returns true, so every open request counts as successful.
        platform::Application::shared().setURLOpener([this](const platform::Url& url) {
            opened.push_back(url.absoluteString());
            return true;
        });
    }
    void jump(const Value::Dictionary& payload) {
        // A new handler for each jump, then one second of run-loop time so any deferred push or
        // selection lands before the checks.
        std::make_shared<PVRemotePush>()->pushJumpHandler(payload);
        platform::RunLoop::main().advance(1);
    }
    // The address of the page pushed on the current tab, if any.
    std::optional<std::string> pushedAddress() const {
        auto& navigation = stack(tabs->selectedIndex());
        // Fewer than two controllers means only the tab's root is there and nothing was pushed.
        if (navigation.viewControllers().size() < 2) return std::nullopt;
        auto page = std::dynamic_pointer_cast<FixturePushedPage>(navigation.topViewController());
        // nullopt also comes back when the top is not a FixturePushedPage or was given no address.
        return page ? page->loadHTML : std::nullopt;
    }
};

struct LinkCase {
    Value link;
    std::vector<std::string> opened;
    std::optional<std::string> pushed;
};

TEST(PVRemotePush, TheLinkOpensOutsideOrInAPushedPage) {
    const std::string beta = PVBetaDistributionHost();
    const std::string store = PVAppStoreWebHost();
    const LinkCase cases[] = {
        {"https://" + beta + "/parvela", {"https://" + beta + "/parvela"}, std::nullopt},
        {"https://www.parvela.com/download?from=" + beta, {"https://www.parvela.com/download?from=" + beta}, std::nullopt},
        {"https://" + store + "/cn/app/id1", {"itms-apps://" + store + "/cn/app/id1"}, std::nullopt},
        {"https://" + store + "/cn/app/x://y", {"itms-apps://" + store + "/cn/app/x"}, std::nullopt},
        {"https://www.parvela.com/pitches/1", {}, "https://www.parvela.com/pitches/1"},
        {"http://www.parvela.com/p?q=1", {}, "http://www.parvela.com/p?q=1"},
        // Only web addresses are pushed: a pushed page shows whatever it loads.
        {"parvela://page/2", {}, std::nullopt},
        {"file:///etc/passwd", {}, std::nullopt},
        {"javascript://x%0Aalert(1)", {}, std::nullopt},
        {"data://text/html,hi", {}, std::nullopt},
        {"ftp://www.parvela.com/f", {}, std::nullopt},
        {"about://blank", {}, std::nullopt},
        // Outside input of the wrong form: nothing opens, nothing is pushed.
        {Value(5), {}, std::nullopt},
        {Value(Value::Dictionary{{"url", "https://www.parvela.com/"}}), {}, std::nullopt},
        {"", {}, std::nullopt},
        {"www.parvela.com/pitches/1", {}, std::nullopt},
        {store + "/cn/app/id1", {}, std::nullopt},
        {"file:///home/user/.bashrc?" + beta, {}, std::nullopt},
    };
    for (const auto& link : cases) {
        JumpFixture shell;
        platform::Log::Capture log;
        // "tab" is 1 in every case, but the expectation below keeps selection at 0: when a link is
        // present, the tab key has no effect.
        shell.jump({{"link", link.link}, {"tab", 1}});
        EXPECT_EQ(shell.opened, link.opened) << link.link.description();
        EXPECT_EQ(shell.pushedAddress(), link.pushed) << link.link.description();
        EXPECT_EQ(shell.tabs->selectedIndex(), 0u) << "a link leaves the tab alone: " << link.link.description();
        if (link.opened.empty() && !link.pushed) {
            // Each rejected link must produce exactly one log line, no more.
            EXPECT_EQ(log.lines().size(), 1u) << "one line says why: " << link.link.description();
        }
    }
}

TEST(PVRemotePush, APushedPageHidesTheTabBarOnTheCurrentTab) {
    JumpFixture shell;
    // The push goes onto the tab selected at that moment, here tab 1.
    shell.tabs->setSelectedIndex(1);
    shell.jump({{"link", "https://www.parvela.com/pitches/1"}});
    auto& navigation = shell.stack(1);
    ASSERT_EQ(navigation.viewControllers().size(), 2u);
    EXPECT_TRUE(navigation.topViewController()->hidesBottomBarWhenPushed());
    // The pushed page hides the bottom bar, so the tab bar itself reports hidden.
    EXPECT_TRUE(shell.tabs->tabBar().isHidden());
}

TEST(PVRemotePush, UnderAPresentedLoginScreenThePageIsPushedBeneathIt) {
    platform::UserDefaults::standard().setObject(Value("false"), "isLogin");
    JumpFixture shell;
    // Logged out, tapping tab 3 presents the login screen over it before the jump arrives.
    shell.tabs->tapTab(3);
    ASSERT_TRUE(shell.tabs->presentedViewController());
    shell.jump({{"link", "https://www.parvela.com/pitches/1"}});
    EXPECT_EQ(shell.pushedAddress(), "https://www.parvela.com/pitches/1");
    EXPECT_TRUE(shell.tabs->presentedViewController()) << "the login screen stays in front";
}

struct TabCase {
    Value tab;
    std::size_t selected;
};

TEST(PVRemotePush, TheTabIsSelectedOnlyForAWholeNumberFromZeroToThree) {
    // Accepted values are integers, integral doubles and digit-only strings (leading zeros
    // allowed, as in "03") that fall in 0 to 3. Every other value leaves the selection at 1: out
    // of range, fractional, mixed or spaced text, negative strings, a digit string too long for an
    // integer, booleans, arrays, null and 1e300.
    const TabCase cases[] = {
        {2, 2}, {"2", 2}, {0, 0}, {3, 3}, {2.0, 2}, {"03", 3},
        {4, 1}, {-1, 1}, {2.5, 1}, {"2a", 1}, {" 2", 1}, {"", 1}, {"-1", 1}, {"99999999999999999999", 1},
        {true, 1}, {Value(Value::Array{2}), 1}, {Value(), 1}, {1e300, 1},
    };
    for (const auto& tab : cases) {
        JumpFixture shell;
        shell.tabs->setSelectedIndex(1);
        shell.jump({{"tab", tab.tab}});
        EXPECT_EQ(shell.tabs->selectedIndex(), tab.selected) << tab.tab.description();
    }
}

TEST(PVRemotePush, ATabSelectedByAPushDoesNotPassTheLoginGate) {
    platform::UserDefaults::standard().setObject(Value("false"), "isLogin");
    JumpFixture shell;
    // The string "2" selects tab 2 directly, with no login screen even though logged out.
    shell.jump({{"tab", "2"}});
    EXPECT_EQ(shell.tabs->selectedIndex(), 2u);
    EXPECT_FALSE(shell.tabs->presentedViewController());
}

TEST(PVRemotePush, APayloadWithNeitherLinkNorTabChangesNothing) {
    JumpFixture shell;
    shell.jump({{"aps", Value::Dictionary{{"alert", "hello"}}}});
    EXPECT_THAT(shell.opened, IsEmpty());
    EXPECT_EQ(shell.pushedAddress(), std::nullopt);
    EXPECT_EQ(shell.tabs->selectedIndex(), 0u);
}

TEST(PVRemotePush, WithAnotherWindowInFrontTheJumpDoesNothing) {
    JumpFixture shell;
    auto other = std::make_shared<platform::Window>();
    // Making another window key and visible is enough; the test expects neither the push nor the
    // tab change to happen.
    other->makeKeyAndVisible();
    shell.jump({{"link", "https://www.parvela.com/pitches/1"}, {"tab", 2}});
    EXPECT_EQ(shell.pushedAddress(), std::nullopt);
    EXPECT_EQ(shell.tabs->selectedIndex(), 0u);
}

// Hears local notifications as the application delivers them.
class LocalNotificationDelegate : public platform::ApplicationDelegate {
public:
    void applicationDidReceiveLocalNotification(platform::Application&,
                                                const platform::LocalNotification& notification) override {
        // Keeps a copy of every delivered notification for the test to inspect.
        delivered.push_back(notification);
    }
    std::vector<platform::LocalNotification> delivered;
};

TEST(PVRemotePush, InTheForegroundANotificationBecomesALocalNotificationCarryingThePayload) {
    JumpFixture shell;
    auto delegate = std::make_shared<LocalNotificationDelegate>();
    platform::Application::shared().setDelegate(delegate);
    Value::Dictionary payload{{"aps", Value::Dictionary{{"alert", "新的回复"}}}, {"link", "https://www.parvela.com/p"}};
    // The application's state is otherwise left as is, which this test treats as the foreground.
    PVRemotePush::checkAppState(payload);
    EXPECT_EQ(shell.pushedAddress(), std::nullopt) << "no jump in the foreground";
    // Delivery is deferred; a tenth of a second of run-loop time lets the local notification
    // arrive.
    platform::RunLoop::main().advance(0.1);
    ASSERT_EQ(delegate->delivered.size(), 1u);
    const auto& notification = delegate->delivered.front();
    // The whole payload travels as userInfo. The alert body comes from aps.alert, with the default
    // sound and a badge number of 0.
    EXPECT_EQ(notification.userInfo, payload);
    EXPECT_EQ(notification.alertBody, "新的回复");
    EXPECT_EQ(notification.soundName, platform::LocalNotification::defaultSoundName);
    EXPECT_EQ(notification.applicationIconBadgeNumber, 0);
}

TEST(PVRemotePush, OutsideTheForegroundTheNotificationJumpsAtOnce) {
    for (auto state : {platform::ApplicationState::Inactive, platform::ApplicationState::Background}) {
        JumpFixture shell;
        platform::Application::shared().setApplicationState(state);
        PVRemotePush::checkAppState({{"link", "https://www.parvela.com/p"}});
        platform::RunLoop::main().advance(1);
        EXPECT_EQ(shell.pushedAddress(), "https://www.parvela.com/p");
        // Restored to Active, so the shared application does not carry Inactive or Background into
        // the next pass or test.
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    }
}

TEST(PVRemotePush, TheAlertBodyIsTextOrTheBodyOfAnAlertDictionary) {
    using Dictionary = Value::Dictionary;
    // A string alert is the body itself. A dictionary alert gives its "body" entry. A missing
    // body, a non-string alert, an aps that is not a dictionary, or no aps at all gives nullopt.
    EXPECT_EQ(PVRemotePush::alertBody({{"aps", Dictionary{{"alert", "text"}}}}), "text");
    EXPECT_EQ(PVRemotePush::alertBody({{"aps", Dictionary{{"alert", Dictionary{{"title", "T"}, {"body", "B"}}}}}}), "B");
    EXPECT_EQ(PVRemotePush::alertBody({{"aps", Dictionary{{"alert", Dictionary{{"title", "T"}}}}}}), std::nullopt);
    EXPECT_EQ(PVRemotePush::alertBody({{"aps", Dictionary{{"alert", 5}}}}), std::nullopt);
    EXPECT_EQ(PVRemotePush::alertBody({{"aps", "alert"}}), std::nullopt);
    EXPECT_EQ(PVRemotePush::alertBody({}), std::nullopt);
}

TEST(PVRemotePush, TheStatusHandlersLogTheirLines) {
    PVRemotePush push;
    platform::Log::Capture log;
    // The message carries no extras object, which the log line renders as "(null)".
    push.networkDidReceiveMessage({"m", nullptr, Value::Dictionary{{"title", "T1"}, {"content", "C1"}}});
    push.serviceError({"e", nullptr, Value::Dictionary{{"error", "boom"}}});
    push.networkDidClose({});
    ASSERT_EQ(log.lines().size(), 3u);
    // The first line starts with a timestamp of digits and colons, then title, content and extra,
    // each on its own line with a trailing newline.
    EXPECT_THAT(log.lines()[0], ::testing::MatchesRegex("收到自定义消息:[0-9:]+\ntitle:T1\ncontent:C1\nextra:\\(null\\)\n"));
    EXPECT_EQ(log.lines()[1], "推送的错误:boom");
    EXPECT_EQ(log.lines()[2], "未连接");
}

} // namespace
} // namespace parvela::test
