#include <gtest/gtest.h>

#include "platform/foundation/Log.h"

using platform::Log;
using platform::NSLog;

TEST(Log, FormatsTheSystemsSpecifiers) {
    EXPECT_EQ(Log::format("URL load : %@", {"https://h/x"}), "URL load : https://h/x");
    EXPECT_EQ(Log::format("%@   %s    %d", {"msg", "-[PVNet GET]", 42}), "msg   -[PVNet GET]    42");
    EXPECT_EQ(Log::format("%ld items, %0.2f done, 100%%", {7L, 0.456}), "7 items, 0.46 done, 100%");
    EXPECT_EQ(Log::format("%@ and %@", {platform::Value(3), std::optional<std::string>()}), "3 and (null)");
    EXPECT_EQ(Log::format("missing %@ %d", {}), "missing (null) (null)");
    EXPECT_EQ(Log::format("unknown %y stays, dangling %", {}), "unknown %y stays, dangling %");
    EXPECT_EQ(Log::format("%@", {platform::Error("NSURLErrorDomain", -1009, "offline")}),
              "Error Domain=NSURLErrorDomain Code=-1009 \"offline\"");
}

TEST(Log, CaptureTakesTheLinesWhileItLives) {
    {
        Log::Capture capture;
        NSLog("save to keychain failed:%@", "e");
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], "save to keychain failed:e");
        {
            Log::Capture inner;
            NSLog("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        NSLog("outer again");
        EXPECT_TRUE(capture.contains("outer again"));
        EXPECT_FALSE(capture.contains("inner"));
    }
}
