#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/net/testing/ControlledReachabilitySource.h"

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

        // Every installed service, hook and shared registry back to how the process
        // starts; then this test's own: its store, an in-memory keychain, reachability
        // under its control.
        platform::ProcessState::resetAll();
        platform::UserDefaults::resetStandard(g_folder / "defaults.plist");
        platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
        g_reachability = std::make_shared<platform::ControlledReachabilitySource>();
        platform::ReachabilityMonitor::shared().setSource(g_reachability);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::ProcessState::resetAll();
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
