#include <gtest/gtest.h>

#include <random>

#include "platform/foundation/Url.h"

using platform::Url;
namespace pe = platform::PercentEncoding;

namespace {

struct UrlCase {
    const char* text;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
    const char* fragment;
};

std::optional<std::string> opt(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

} // namespace

TEST(Url, PartsAreReadFromTheTextWhichIsKeptExactly) {
    const UrlCase cases[] = {
        {"https://www.example.com", "https", "www.example.com", "", nullptr, nullptr},
        {"https://www.example.com/pitches/search", "https", "www.example.com", "/pitches/search", nullptr, nullptr},
        {"http://h/users/messages?s=parvela#top", "http", "h", "/users/messages", "s=parvela", "top"},
        {"about:blank", "about", nullptr, "blank", nullptr, nullptr},
        {"about:blank#x", "about", nullptr, "blank", nullptr, "x"},
        {"parvela://wechat_login", "parvela", "wechat_login", "", nullptr, nullptr},
        {"http://user:pw@h:8080/p?", "http", "h", "/p", "", nullptr},
        {"http://[::1]:80/x", "http", "::1", "/x", nullptr, nullptr},
        {"/relative/path?q=1", nullptr, nullptr, "/relative/path", "q=1", nullptr},
        {"http://h/a?x=http://other/b?c=d", "http", "h", "/a", "x=http://other/b?c=d", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::fromString(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), opt(c.scheme));
        EXPECT_EQ(url->host(), opt(c.host));
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), opt(c.query));
        EXPECT_EQ(url->fragment(), opt(c.fragment));
    }
    EXPECT_EQ(Url::fromString("http://h:8080/")->port(), 8080);
}

TEST(Url, TextThatIsNoAddressGivesNoUrl) {
    const char* cases[] = {
        "", "http://h/a b", "http://h/\xe4\xb8\xad", "http://h/%zz", "http://h/%4", "http://h/<x>",
        "http://h/\"q\"", "1http://h/", "http://h:99999/", "http://h:8x/", "http://h/a#b#c", "http://[::1/",
        "http://h/\n", "http://h/a\\b",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::fromString(text));
    }
}

TEST(PercentEncoding, WholeAddressKeepsDelimitersAndEscapesTheRest) {
    EXPECT_EQ(pe::escapeAddress("http://h/a b?x=1&y=#f"), "http://h/a%20b?x=1&y=#f");
    EXPECT_EQ(pe::escapeAddress("http://h/\xe4\xb8\xad"), "http://h/%E4%B8%AD");
    EXPECT_EQ(pe::escapeAddress("http://h/100%25/50%"), "http://h/100%25/50%25");
    EXPECT_EQ(pe::escapeAddress("https://www.example.com/pitches/search"), "https://www.example.com/pitches/search");
    EXPECT_TRUE(Url::fromString(pe::escapeAddress("http://h/a b|c^d{e}\"<>")));
}

TEST(PercentEncoding, DecodingGivesNothingForMalformedEscapesOrNonUtf8) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"https%3A%2F%2Fh%2Fa%3Fb%3Dc", "https://h/a?b=c"},
        {"a+b", "a+b"},
        {"%E4%B8%AD", "\xe4\xb8\xad"},
        {"", ""},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%G0", std::nullopt},
        {"%FF", std::nullopt},          // not UTF-8
        {"%C0%AF", std::nullopt},       // overlong "/"
        {"%ED%A0%80", std::nullopt},    // a surrogate
        {"%E4%B8", std::nullopt},       // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pe::decode(c.text), c.decoded);
    }
}

TEST(PercentEncoding, AnyBytesAreHandledWithoutCrashing) {
    std::mt19937 random(7);
    const std::string alphabet = "%0aF:/?#[]@&=+ \x80\xc3\xff\x01zZ";
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        auto url = Url::fromString(text);
        if (url) {
            EXPECT_EQ(url->absoluteString(), text);
        }
        if (auto decoded = pe::decode(text)) {
            EXPECT_TRUE(pe::isValidUtf8(*decoded));
        }
        EXPECT_TRUE(pe::isValidUtf8(pe::escapeAddress(text)));
    }
}
