#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/Settings.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/components/MessageComposeViewController.h"
#include "platform/components/PushClient.h"
#include "platform/components/WeChatBridge.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Screen.h"

namespace parvela::test {
namespace {

std::filesystem::path g_folder;
std::shared_ptr<platform::ControlledReachabilitySource> g_reachability;

class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        g_folder = std::filesystem::temp_directory_path() /
                   ("parvela-test-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(g_folder);
        std::filesystem::create_directories(g_folder);
        ::setenv("XDG_CONFIG_HOME", (g_folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (g_folder / "data").c_str(), 1);

        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Virtual);
        platform::NotificationCenter::defaultCenter().removeAll();
        platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
        platform::UserDefaults::resetStandard(g_folder / "defaults.plist");
        PVSettings::reset();
        platform::Application::shared().reset();
        platform::Screen::main().reset();
        platform::PushClient::install(std::make_shared<platform::LocalPushClient>());
        platform::Pasteboard::installGeneral(nullptr);
        platform::WeChatBridge::reset();
        platform::MessageComposeViewController::unregister();
        platform::HttpClient::setAdditionalCertificateAuthorities(std::nullopt);
        auto& reachability = platform::ReachabilityMonitor::shared();
        reachability.setStatusHandler({});
        g_reachability = std::make_shared<platform::ControlledReachabilitySource>();
        reachability.setSource(g_reachability);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Virtual);
        platform::NotificationCenter::defaultCenter().removeAll();
        platform::AlertView::dismissAll();
        platform::Application::shared().reset();
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    }
};

} // namespace

void installFreshStatePerTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
}

const std::filesystem::path& testFolder() { return g_folder; }

platform::ControlledReachabilitySource& reachability() { return *g_reachability; }

} // namespace parvela::test
