#include <gtest/gtest.h>

#include "platform/net/HttpRequestManager.h"

using platform::HttpRequestManager;

// Non-ASCII text in the User-Agent is transliterated as the platform does it, not dropped.
TEST(UserAgent, NonAsciiTextIsTransliteratedToAscii) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Parvela/1.0 (x86_64; iOS 6.1; Scale/2.00)", "Parvela/1.0 (x86_64; iOS 6.1; Scale/2.00)"},
        {"帕尔维拉/1.0 (x86_64; iOS 6.1; Scale/1.00)", "pa er wei la/1.0 (x86_64; iOS 6.1; Scale/1.00)"},
        {"Москва/2", "Moskva/2"},
        {"Ünïcödé", "Unicode"},
        {"Ελληνικά", "Ellenika"},
        {"emoji \xF0\x9F\x98\x80 gone", "emoji  gone"},
        {"not UTF-8 \xff here", "not UTF-8  here"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpRequestManager::transliteratedToAscii(c.text), c.expected) << c.text;
    for (unsigned char c : HttpRequestManager::userAgent(2.0)) EXPECT_LT(c, 0x80);
}
