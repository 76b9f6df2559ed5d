// Notifications and the badge on the session bus, heard by a stand-in notification
// service written with Python's D-Bus binding (peers/notification_daemon.py); and quietly
// nothing where no service runs. Each test runs on a private bus (scripts/with-keyring.sh).
#include "platform/desktop/DesktopServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"
#include "tests/desktopapp/NotificationServicePeer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Only tests that call startDaemon() get a peer; the others check what happens when nothing owns
// the notification name.
class DesktopServicesTest : public ::testing::Test {
protected:
    void startDaemon() {
        m_service = std::make_unique<parvela::test::NotificationServicePeer>(parvela::test::testFolder() / "heard.jsonl");
        // A fatal assertion in a void helper returns only from the helper, so the calling test
        // goes on and fails at its bounded heard() wait instead.
        ASSERT_TRUE(m_service->started());
    }
    bool heard(const std::string& line) { return m_service->heard(line); }
    std::string record() const { return m_service->record(); }

private:
    std::unique_ptr<parvela::test::NotificationServicePeer> m_service;
};

TEST_F(DesktopServicesTest, ALocalNotificationReachesTheNotificationService) {
    startDaemon();
    platform::LocalNotification notification;
    notification.alertBody = "新的消息: a pitch has a backer";
    platform::DesktopServices::showNotification(notification);
    EXPECT_TRUE(heard(R"({"notify": {"app": "Parvela", "summary": "Parvela", "body": "\u65b0\u7684\u6d88\u606f: a pitch has a backer", "desktop-entry": "com.parvela.Parvela"}})"))
        << record();
}

TEST_F(DesktopServicesTest, TheBadgeGoesToTheLauncherEntry) {
    startDaemon();
    platform::Application::shared().setBadgePresenter(platform::DesktopServices::showBadge);
    // Setting 3 and then 0 should send two updates: one showing the count, and one with count 0
    // and visible false.
    platform::Application::shared().setApplicationIconBadgeNumber(3);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    EXPECT_TRUE(heard(R"({"badge": {"app": "application://com.parvela.Parvela.desktop", "count": 3, "visible": true}})"))
        << record();
    EXPECT_TRUE(heard(R"({"badge": {"app": "application://com.parvela.Parvela.desktop", "count": 0, "visible": false}})"))
        << record();
}

TEST_F(DesktopServicesTest, WithoutANotificationServiceNothingHappensAndNothingIsSaid) {
    // Capture collects log lines for the test, so an empty lines() shows that neither call logged
    // anything.
    platform::Log::Capture log;
    platform::LocalNotification notification;
    notification.alertBody = "nobody hears this";
    platform::DesktopServices::showNotification(notification);
    platform::DesktopServices::showBadge(5);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DesktopServicesTest, WithoutASessionBusNothingHappens) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (parvela::test::testFolder() / "no-bus").string()).c_str(), 1);
    platform::Log::Capture log;
    platform::DesktopServices::showNotification({});
    platform::DesktopServices::showBadge(1);
    // With no bus, an address no handler opens gives false and, as checked below, no log line,
    // unlike the store link in the next test.
    EXPECT_FALSE(platform::DesktopServices::openWithDefaultHandler(*platform::Url::fromString("nohandler-x://y")));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DesktopServicesTest, AStoreLinkThatNoProgramOpensIsSaidOnce) {
    platform::Log::Capture log;
    const std::string address = "itms-apps://apps.example.com/cn/app/parvela/id123456";
    EXPECT_FALSE(platform::DesktopServices::openWithDefaultHandler(*platform::Url::fromString(address)));
    // Exactly one line, naming the whole address, is expected when no program opens it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines().front().find(address), std::string::npos) << log.lines().front();
}

} // namespace
