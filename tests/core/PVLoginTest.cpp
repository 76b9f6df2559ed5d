#include <gtest/gtest.h>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

using platform::Url;

namespace {

Url url(const char* text) {
    auto parsed = Url::fromString(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*Url::fromString("about:blank"));
}

std::optional<std::string> storedToken() {
    return platform::Keychain::current().text(PVKeychainService(), PVLogin::tokenAccount);
}

} // namespace

TEST(PVLogin, AfterLoginAddressIsTheDecodedRestAfterTheLastReturnTo) {
    struct Case {
        const char* address;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"https://s/login_success?return_to=https%3A%2F%2Fs%2Fp%3Fa%3D1", "https://s/p?a=1"},
        {"https://s/x?return_to=a&return_to=https%3A%2F%2Fs%2Fsecond&k=v", "https://s/second&k=v"},
        {"https://s/x?next=1", std::nullopt},
        {"https://s/x?return_to=", ""},
        {"https://s/x?return_to=a+b", "a+b"},
        {"https://s/x?return_to=%E4%B8%AD", "\xe4\xb8\xad"},
        {"https://s/x?return_to=%FF", std::nullopt},
        {"https://s/x?return_to=RETURN_TO=", std::string("RETURN_TO=")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PVLogin::getURLAfterLogin(url(c.address)), c.expected);
    }
}

TEST(PVLogin, TokenIsTheDecodedTextAfterTheLastAccessTokenUpToTokenType) {
    struct Case {
        const char* address;
        const char* token;
    };
    const Case cases[] = {
        {"parvela://login_success?access_token=abc123&token_type=bearer", "abc123"},
        {"parvela://login_success?access_token=a%2Bb%3D&token_type=bearer&x=1", "a+b="},
        {"parvela://x?access_token=old&access_token=new&token_type=bearer", "new"},
        {"parvela://x?access_token=whole&rest=1", "whole&rest=1"},
        {"parvela://x?access_token=t&token_type=a&token_type=b", "t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        PVLogin::getTokenAndSaveToKeychain(url(c.address));
        EXPECT_EQ(storedToken(), c.token);
    }
}

TEST(PVLogin, AddressWithoutTokenOrWithABadEscapeKeepsTheOldTokenAndLogsTheRefusal) {
    PVLogin::getTokenAndSaveToKeychain(url("parvela://x?access_token=secret1&token_type=bearer"));
    // A malformed escape never gets this far: such text forms no address.
    for (const char* address : {"parvela://login_success?code=1", "parvela://x?access_token=%FF&token_type=b"}) {
        SCOPED_TRACE(address);
        platform::Log::Capture log;
        PVLogin::getTokenAndSaveToKeychain(url(address));
        EXPECT_EQ(storedToken(), "secret1");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("save to keychain failed:", 0), 0u);
        EXPECT_FALSE(log.contains("secret1"));
    }
}

TEST(PVLogin, LoginFlagIsWrittenAsTextAndSurvivesARestart) {
    auto file = platform::UserDefaults::standard().file();
    PVLogin::loginSuccess();
    platform::UserDefaults::resetStandard(file);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("isLogin"), "true");
    PVLogin::logoutSuccess();
    platform::UserDefaults::resetStandard(file);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("isLogin"), "false");
}
