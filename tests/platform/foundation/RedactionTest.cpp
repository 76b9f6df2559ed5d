#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/Redaction.h"

using platform::withoutAccessToken;

TEST(Redaction, LeavesOutTheValueAfterAccessToken) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"https://s.test/cb#access_token=abc123&token_type=bearer", "https://s.test/cb#access_token=&token_type=bearer"},
        {"https://s.test/cb?access_token=abc123", "https://s.test/cb?access_token="},
        {"https://s.test/cb?a=1&access_token=x%2By#frag", "https://s.test/cb?a=1&access_token=#frag"},
        {"two: ?access_token=one&b=2 and \"https://h/?access_token=two\"",
         "two: ?access_token=&b=2 and \"https://h/?access_token=\""},
        {"https://s.test/no/token?token_type=bearer", "https://s.test/no/token?token_type=bearer"},
        {"access_token=", "access_token="},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutAccessToken(c.text), c.expected) << c.text;
}

TEST(Redaction, NoLogLineCarriesTheToken) {
    platform::Log::Capture capture;
    auto url = platform::Url::fromString("https://s.test/users/auth/cb#access_token=SECRET&token_type=bearer");
    ASSERT_TRUE(url);
    platform::NSLog("URL load : %@", url);
    platform::NSLog("%@", platform::Value(platform::Value::Dictionary{{"u", "x?access_token=SECRET"}}));
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_FALSE(capture.contains("SECRET"));
    EXPECT_TRUE(capture.contains("access_token=&token_type=bearer"));
}
