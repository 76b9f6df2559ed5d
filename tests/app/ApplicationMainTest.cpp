#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ApplicationMain.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

TEST(ApplicationMain, TheEntryLaunchesTheNamedDelegateThroughTheHost) {
    registerApplicationClasses();
    platform::Log::Capture log;
    EXPECT_EQ(platform::applicationMain(0, nullptr, "AppDelegate"), 1) << "no host installed";
    EXPECT_TRUE(log.contains("No application host installed"));
    EXPECT_EQ(platform::applicationMain(0, nullptr, "NoSuchDelegate"), 1);

    bool hostRan = false;
    platform::setApplicationHost([&](int, char**, const std::function<void(const platform::Value::Dictionary&)>&) {
        hostRan = true; // its loop never got ready, so it did not launch
        return 7;
    });
    EXPECT_EQ(platform::applicationMain(0, nullptr, "AppDelegate"), 7);
    EXPECT_TRUE(hostRan);
    EXPECT_FALSE(platform::Application::shared().delegate());
    platform::setApplicationHost({});
}

} // namespace
} // namespace parvela::test
