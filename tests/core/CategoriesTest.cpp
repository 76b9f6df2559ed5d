#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/CheckingVersion.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringContains.h"
#include "core/categories/StringSeparated.h"
#include "platform/foundation/UserDefaults.h"

TEST(StringContains, LiteralCaseSensitiveAndNeverTheEmptyNeedle) {
    using StringContains::myContainsString;
    EXPECT_TRUE(myContainsString("https://s/logout", "logout"));
    EXPECT_FALSE(myContainsString("https://s/logout", "LOGOUT"));
    EXPECT_FALSE(myContainsString("https://s/logout", ""));
    EXPECT_FALSE(myContainsString("", ""));
    EXPECT_FALSE(myContainsString(std::optional<std::string>(), "x"));
    EXPECT_TRUE(myContainsString(std::optional<std::string>("axb"), "x"));
    EXPECT_FALSE(myContainsString(static_cast<const char*>(nullptr), "x"));
}

TEST(StringSeparated, LastPieceIsDecoded) {
    using StringSeparated::separatedString;
    EXPECT_EQ(separatedString("a=1&b=2", "&"), "b=2");
    EXPECT_EQ(separatedString("no separator", "&"), "no separator");
    EXPECT_EQ(separatedString("ends&", "&"), "");
    EXPECT_EQ(separatedString("x&a%20b", "&"), "a b");
    EXPECT_EQ(separatedString("x&a%2", "&"), std::nullopt);
}

TEST(StringSeparated, ASeparatorThatOverlapsItselfSplitsFromTheLeft) {
    // As Python's str.split: every occurrence from the left, none overlapping the last.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases{
        {"a===b", "==", "=b"}, {"a====b", "==", "b"}, {"aaa", "aa", "a"}, {"aaaa", "aa", ""},
        {"xababa", "aba", "ba"}, {"return_to=return_to=x", "return_to=", "x"}, {"==", "==", ""},
    };
    for (const auto& [text, separator, last] : cases) {
        EXPECT_EQ(StringSeparated::separatedString(text, separator), last) << text << " at " << separator;
    }
}

TEST(StringSeparated, DeviceTokenOf32BytesGivesEightGroups) {
    std::string groups = "0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9 00112233 44556677 8899aabb ccddeeff";
    EXPECT_EQ(StringSeparated::getDeviceToken("<" + groups + ">"), groups);
    EXPECT_EQ(StringSeparated::getDeviceToken("no brackets"), "no brackets");
}

TEST(ObjectCommon, SavingReachesTheDiskAndNoValueRemoves) {
    auto file = platform::UserDefaults::standard().file();
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("https://s/a"), "refreshHTML");
    platform::UserDefaults::resetStandard(file);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("refreshHTML"), "https://s/a");

    ObjectCommon::saveToUserDefaultsWithValue(std::nullopt, "refreshHTML");
    platform::UserDefaults::resetStandard(file);
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("refreshHTML"));
}

TEST(CheckingVersion, CurrentVersionIsTheBundlesShortVersion) {
    EXPECT_EQ(CheckingVersion::getCurrentVersion(), "1.0");
}
