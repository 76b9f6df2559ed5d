/*
 * Checks that AnalyticsClient keeps a launch record in a file under the test folder. Each accepted
 * start raises the launch count and stores the report policy, channel and last launch time, while
 * the app key itself never reaches the file. Keys of the wrong form start nothing and log why, and
 * an unreadable record is replaced by a fresh count.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/components/AnalyticsClient.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

// Lowercase hexadecimal, 24 characters long; each rejected key below breaks one of these traits.
constexpr const char* appKey = "0123456789abcdef01234567";

TEST(AnalyticsClient, EachStartIsCountedOnThisMachine) {
    EXPECT_FALSE(AnalyticsClient::startRecord());
    AnalyticsClient::startWithAppkey(appKey, 1, std::nullopt);
    AnalyticsClient::startWithAppkey(appKey, 1, std::nullopt);
    auto record = AnalyticsClient::startRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->launches, 2);
    EXPECT_EQ(record->reportPolicy, 1);
    EXPECT_EQ(record->channel, AnalyticsClient::defaultChannel);
    // Only the presence of a last launch time is checked, not its value.
    EXPECT_TRUE(record->lastLaunch);
    EXPECT_EQ(AnalyticsClient::recordFile().parent_path(), parvela::test::testFolder());
}

TEST(AnalyticsClient, TheKeyIsNotWrittenDown) {
    AnalyticsClient::startWithAppkey(appKey, 1, "beta");
    std::ifstream file(AnalyticsClient::recordFile());
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents.find(appKey), std::string::npos);
    EXPECT_EQ(AnalyticsClient::startRecord()->channel, "beta");
}

TEST(AnalyticsClient, AKeyOfTheWrongFormStartsNothing) {
    // An empty key, the key in upper case, and keys one character short or one too long.
    for (const char* key : {"", "0123456789ABCDEF01234567", "0123456789abcdef0123456", "0123456789abcdef012345678"}) {
        Log::Capture log;
        AnalyticsClient::startWithAppkey(key, 1, std::nullopt);
        EXPECT_FALSE(AnalyticsClient::startRecord()) << key;
        EXPECT_TRUE(log.contains("Analytics not started")) << key;
    }
}

TEST(AnalyticsClient, AnUnreadableRecordStartsCountingAgain) {
    std::filesystem::create_directories(AnalyticsClient::recordFile().parent_path());
    std::ofstream(AnalyticsClient::recordFile()) << "garbage";
    AnalyticsClient::startWithAppkey(appKey, 1, std::nullopt);
    EXPECT_EQ(AnalyticsClient::startRecord()->launches, 1);
}

} // namespace
} // namespace platform::test
