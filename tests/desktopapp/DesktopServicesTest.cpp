// Notifications and the badge on the session bus, heard by a stand-in notification
// service written with Python's D-Bus binding (peers/notification_daemon.py); and quietly
// nothing where no service runs. Each test runs on a private bus (scripts/with-keyring.sh).
#include "platform/desktop/DesktopServices.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace {

using parvela::test::fileText;

class DesktopServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
        }
    }
    void startDaemon() {
        m_record = parvela::test::testFolder() / "heard.jsonl";
        std::string script = PARVELA_SOURCE_DIR "/tests/desktopapp/peers/notification_daemon.py";
        char* argv[] = {const_cast<char*>("/usr/bin/python3"), script.data(), const_cast<char*>(m_record.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&m_daemon, "/usr/bin/python3", nullptr, nullptr, argv, environ), 0);
        ASSERT_TRUE(heard(R"({"ready": true})"));
    }
    // Waits (bounded) until the service has written the line.
    bool heard(const std::string& line) {
        for (int i = 0; i < 200; ++i) {
            if (fileText(m_record).find(line + "\n") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string record() const { return fileText(m_record); }

private:
    pid_t m_daemon = -1;
    std::filesystem::path m_record;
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
    platform::Application::shared().setApplicationIconBadgeNumber(3);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    EXPECT_TRUE(heard(R"({"badge": {"app": "application://com.parvela.Parvela.desktop", "count": 3, "visible": true}})"))
        << record();
    EXPECT_TRUE(heard(R"({"badge": {"app": "application://com.parvela.Parvela.desktop", "count": 0, "visible": false}})"))
        << record();
}

TEST_F(DesktopServicesTest, WithoutANotificationServiceNothingHappensAndNothingIsSaid) {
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
    EXPECT_FALSE(platform::DesktopServices::openWithDefaultHandler(*platform::Url::fromString("nohandler-x://y")));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
