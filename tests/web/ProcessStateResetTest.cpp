#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/controllers/ApplicationMain.h"
#include "platform/web/WKProcessPool.h"
#include "tests/support/TestEnvironment.h"
#include "web/PVShareCookiesManager.h"

using namespace platform;

namespace {

class IdleDelegate : public ApplicationDelegate {};

// What a test installs in the slots that live for the whole process (the program entry's
// host, the main bundle's folder, the web screens' shared configuration) is gone after
// the reset the test environment runs between tests.
TEST(ProcessStateReset, TakesBackTheApplicationHostTheBundleFolderAndTheSharedWebConfiguration) {
    ApplicationDelegateRegistry::shared().registerClass<IdleDelegate>("IdleDelegate");
    setApplicationHost([](int, char**, const std::function<void(const Value::Dictionary&)>&) { return 7; });
    ASSERT_EQ(applicationMain(0, nullptr, "IdleDelegate"), 7);

    const std::filesystem::path usualFolder = Bundle::main().resourcePath();
    Bundle::setMainResourcePath(parvela::test::testFolder());
    ASSERT_NE(Bundle::main().resourcePath(), usualFolder);

    const auto& shared = PVShareCookiesManager::shareCookies();
    const auto installedPool = std::make_shared<WKProcessPool>();
    shared->setWkProcessPoll(installedPool);
    const auto installedConfiguration = shared->wkWebViewCookies();

    ProcessState::resetAll();

    Log::Capture log;
    EXPECT_EQ(applicationMain(0, nullptr, "IdleDelegate"), 1);
    EXPECT_TRUE(log.contains("No application host installed"));
    EXPECT_EQ(Bundle::main().resourcePath(), usualFolder);
    EXPECT_EQ(PVShareCookiesManager::shareCookies(), shared) << "the same instance, started afresh";
    EXPECT_NE(shared->wkProcessPoll(), installedPool);
    EXPECT_NE(shared->wkWebViewCookies(), installedConfiguration);
    EXPECT_EQ(shared->wkWebViewCookies()->processPool(), shared->wkProcessPoll());
}

} // namespace
