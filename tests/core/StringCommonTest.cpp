#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringCommon.h"
#include "platform/foundation/UserDefaults.h"

using platform::UrlRequest;

namespace {

struct PageTitleCase {
    std::optional<std::string> stored; // under "titleIdentifier"; none: nothing stored
    std::optional<std::string> fallback;
    std::optional<std::string> title;
};

class PageTitleRule : public ::testing::TestWithParam<PageTitleCase> {};

TEST_P(PageTitleRule, FollowsTheStoredAddressNotTheRequest) {
    const auto& row = GetParam();
    if (row.stored) ObjectCommon::saveToUserDefaultsWithValue(platform::Value(*row.stored), "titleIdentifier");
    // The request is another page entirely: only the stored address counts.
    auto request = UrlRequest::withString("https://account.parvela.com/login");
    EXPECT_EQ(StringCommon::navigationItemWithURL(request, row.fallback), row.title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PageTitleRule,
    ::testing::Values(
        PageTitleCase{"https://account.parvela.com/login", "Doc", "登录"},
        PageTitleCase{"https://account.parvela.com/login?return_to=x_signup", "Doc", "登录"},
        PageTitleCase{"https://account.parvela.com/users_signup", std::nullopt, "注册"},
        PageTitleCase{"https://account.parvela.com/users/passwords/new", "Doc", "找回密码"},
        PageTitleCase{"https://account.parvela.com/_signup/passwords/new", "Doc", "注册"},
        // The host must be followed by "/login" at once, and the test is case-sensitive.
        PageTitleCase{"https://account.parvela.com/users/login", "Doc", "Doc"},
        PageTitleCase{"https://www.parvela.com/login", "Doc", "Doc"},
        PageTitleCase{"https://ACCOUNT.parvela.com/login", "Doc", "Doc"},
        PageTitleCase{"https://www.parvela.com/pitches/1", std::nullopt, std::nullopt},
        PageTitleCase{std::nullopt, "Doc", "Doc"}, PageTitleCase{std::nullopt, std::nullopt, std::nullopt},
        PageTitleCase{"", "", ""}));

TEST(PageTitleRule, ReadsTheStoreAfreshAtEachCall) {
    auto request = UrlRequest::withString("https://www.parvela.com/");
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("https://account.parvela.com/login"), "titleIdentifier");
    EXPECT_EQ(StringCommon::navigationItemWithURL(request, "Doc"), "登录");
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("https://www.parvela.com/x"), "titleIdentifier");
    EXPECT_EQ(StringCommon::navigationItemWithURL(request, "Doc"), "Doc");
}

TEST(PageTitleRule, TheAccountHostIsASetting) {
    auto settings = PVSettings::defaults();
    settings.accountSiteHost = "127.0.0.1:8080";
    PVSettings::override(settings);
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("http://127.0.0.1:8080/login"), "titleIdentifier");
    EXPECT_EQ(StringCommon::navigationItemWithURL(UrlRequest(), std::nullopt), "登录");
}

struct ExternalTitleCase {
    const char* address;
    std::optional<std::string> title;
};

class ExternalLoginTitleRule : public ::testing::TestWithParam<ExternalTitleCase> {};

TEST_P(ExternalLoginTitleRule, TakesTheFirstProviderTheAddressHolds) {
    EXPECT_EQ(StringCommon::thirdPartyLoginItemWithURL(UrlRequest::withString(GetParam().address)), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExternalLoginTitleRule,
    ::testing::Values(ExternalTitleCase{"https://passport.parvela.com/login", "盛大通行证登录"},
                      ExternalTitleCase{"https://passport.parvela.com/users/auth/weibo", "盛大通行证登录"},
                      ExternalTitleCase{"https://mapi.alipay.com/gateway.do?x=1", "支付宝登录"},
                      ExternalTitleCase{"https://x/?next=mapi.alipay.com", "支付宝登录"},
                      ExternalTitleCase{"https://account.parvela.com/users/auth/qzone", "QQ登录"},
                      ExternalTitleCase{"https://account.parvela.com/users/auth/weibo?x", "微博登录"},
                      ExternalTitleCase{"https://account.parvela.com/users/auth/Weibo", std::nullopt},
                      ExternalTitleCase{"https://www.parvela.com/", std::nullopt},
                      ExternalTitleCase{"not an address", std::nullopt}));

} // namespace
