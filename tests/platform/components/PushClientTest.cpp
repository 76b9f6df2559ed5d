#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/components/PushClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/views/AlertView.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;

class TokenDelegate : public ApplicationDelegate {
public:
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const Bytes& token) override {
        tokens.push_back(token);
    }
    std::vector<Bytes> tokens;
};

// The status notifications in the order they were posted, with their user info.
class StatusLog {
public:
    StatusLog() {
        for (const char* name : {PushClientNotification::networkDidSetup, PushClientNotification::networkDidClose,
                                 PushClientNotification::networkDidRegister, PushClientNotification::networkDidLogin,
                                 PushClientNotification::networkDidReceiveMessage, PushClientNotification::serviceError}) {
            m_observations.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& notification) { posts.push_back(notification.name); }));
        }
    }
    std::vector<std::string> posts;

private:
    std::vector<Observation> m_observations;
};

std::filesystem::path stateFile() { return parvela::test::testFolder() / "push.plist"; }

Bytes tokenOfOneStart() {
    auto delegate = std::make_shared<TokenDelegate>();
    Application::shared().setDelegate(delegate);
    LocalPushClient client;
    client.registerForRemoteNotificationTypes(UserNotificationType::Badge | UserNotificationType::Alert);
    EXPECT_TRUE(delegate->tokens.empty()) << "the token arrives on a later turn";
    RunLoop::main().advance(0);
    EXPECT_EQ(delegate->tokens.size(), 1u);
    return delegate->tokens.empty() ? Bytes() : delegate->tokens.front();
}

TEST(LocalPushClient, RegistrationGivesTheApplicationOneTokenPerUserKeptBesideTheDefaults) {
    Bytes first = tokenOfOneStart();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_TRUE(std::filesystem::exists(stateFile()));
    EXPECT_EQ(tokenOfOneStart(), first) << "a later start of the same user keeps the token";
    EXPECT_EQ(Application::shared().currentUserNotificationTypes(),
              UserNotificationType::Badge | UserNotificationType::Alert);
}

TEST(LocalPushClient, AnUnreadableTokenFileIsReplacedByANewToken) {
    for (const std::string& contents : {std::string("not a property list"), std::string("<plist><dict><key>deviceToken"),
                                        std::string()}) {
        std::ofstream(stateFile(), std::ios::trunc) << contents;
        Bytes token = tokenOfOneStart();
        EXPECT_EQ(token.size(), 32u) << contents;
        EXPECT_EQ(tokenOfOneStart(), token) << "the new token is kept: " << contents;
    }
}

TEST(LocalPushClient, SetUpConnectsRegistersAndLogsInOnceTheTokenIsKnown) {
    StatusLog log;
    LocalPushClient client;
    client.setupWithOption({});
    RunLoop::main().advance(0);
    EXPECT_THAT(log.posts, ElementsAre(PushClientNotification::networkDidSetup));
    EXPECT_FALSE(client.registrationID());

    client.registerDeviceToken(client.deviceToken());
    RunLoop::main().advance(0);
    EXPECT_THAT(log.posts, ElementsAre(PushClientNotification::networkDidSetup, PushClientNotification::networkDidRegister,
                                       PushClientNotification::networkDidLogin));
    ASSERT_TRUE(client.registrationID());
    EXPECT_EQ(client.registrationID()->size(), 20u);

    client.close();
    RunLoop::main().advance(0);
    EXPECT_EQ(log.posts.back(), PushClientNotification::networkDidClose);
    EXPECT_FALSE(client.registrationID());
}

TEST(LocalPushClient, TheRegistrationCarriesItsIdentifierInTheUserInfo) {
    Value userInfo;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        PushClientNotification::networkDidRegister, [&](const Notification& notification) { userInfo = notification.userInfo; });
    LocalPushClient client;
    client.registerDeviceToken(client.deviceToken());
    client.setupWithOption({});
    RunLoop::main().advance(0);
    ASSERT_TRUE(userInfo.find("RegistrationID"));
    EXPECT_EQ(*userInfo.find("RegistrationID")->string(), *client.registrationID());
}

TEST(LocalPushClient, SetUpRecordsTheLaunchPayload) {
    LocalPushClient client;
    Value::Dictionary payload{{"link", "https://www.parvela.com/p/1"}};
    client.setupWithOption({{Application::launchOptionsRemoteNotificationKey, payload}});
    client.handleRemoteNotification({{"tab", 2}});
    ASSERT_EQ(client.receivedNotifications().size(), 2u);
    EXPECT_EQ(client.receivedNotifications()[0], payload);
}

TEST(LocalPushClient, ShowsOnlyItsOwnLocalNotificationsInTheForeground) {
    LocalPushClient client;
    LocalNotification foreign;
    foreign.alertBody = "from a remote payload";
    foreign.userInfo = {{"link", "https://www.parvela.com/"}};
    client.showLocalNotificationAtFront(foreign, "identifierKey");
    LocalNotification otherKey = foreign;
    otherKey.userInfo[LocalPushClient::identifierEntry] = "anotherKey";
    client.showLocalNotificationAtFront(otherKey, "identifierKey");
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    LocalNotification own = foreign;
    own.alertBody = "its own";
    own.userInfo[LocalPushClient::identifierEntry] = "identifierKey";
    client.showLocalNotificationAtFront(own, "identifierKey");
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->message(), "its own");
}

// However many come, one push alert shows: the newest, beside the application's own alerts.
TEST(LocalPushClient, ANewerPushAlertReplacesTheOneShown) {
    LocalPushClient client;
    auto unrelated = std::make_shared<AlertView>("update", "message", "OK");
    unrelated->show();
    for (int i = 0; i < 300; ++i) {
        LocalNotification own;
        own.alertBody = "alert " + std::to_string(i);
        own.userInfo[LocalPushClient::identifierEntry] = "identifierKey";
        client.showLocalNotificationAtFront(own, "identifierKey");
    }
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2u);
    EXPECT_EQ(AlertView::visibleAlerts()[0], unrelated);
    EXPECT_EQ(AlertView::visibleAlerts()[1]->message(), "alert 299");
    AlertView::visibleAlerts()[1]->clickButton(0);
    LocalNotification again;
    again.alertBody = "after";
    again.userInfo[LocalPushClient::identifierEntry] = "identifierKey";
    client.showLocalNotificationAtFront(again, "identifierKey");
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2u);
    EXPECT_EQ(AlertView::visibleAlerts()[1]->message(), "after");
}

} // namespace
} // namespace platform::test
