/*
 * Checks, row by row, which request addresses each web-view route claims through matches. make
 * builds a new route of the chosen kind with an empty controller pointer, so only matching is
 * exercised. A row may first store the "isLogin" default, then compares the route's answer for a
 * request built from the address with the expected one. A row that stores nothing leaves the
 * default as an earlier row or test left it. The last test feeds odd addresses to every route at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/categories/ObjectCommon.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVWebViewLoginSuccessRoute.h"
#include "routing/PVWebViewLogoutSuccessRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "routing/PVWebViewWechatLoginRoute.h"
#include "routing/PVWebViewWeiboLoginRoute.h"

// Which addresses each route takes. The tests run over the whole address text as the
// engine reports it, case-sensitively; host tests look at the host alone. Default
// settings: site https://www.parvela.com, account site https://account.parvela.com.

namespace {

using platform::UrlRequest;

// One entry per route class under test; PrintTo shows its integer value for a failing row.
enum class Route { Home, Category, Mine, Messages, WeChat, ExternalLogin, LoginSuccess, MineLoginSuccess, Logout };

// Every route gets an empty weak pointer, so locking it yields null; matching is all that runs.
std::shared_ptr<PVWebViewRoute> make(Route route) {
    std::weak_ptr<PVWebViewBaseController> none;
    switch (route) {
    case Route::Home: return std::make_shared<PVWebViewPushRoute>(none);
    case Route::Category: return std::make_shared<PVCategoryWebViewPushRoute>(none);
    case Route::Mine: return std::make_shared<PVMineWebViewPushRoute>(none);
    case Route::Messages: return std::make_shared<PVMessagePushRoute>(none);
    case Route::WeChat: return std::make_shared<PVWebViewWechatLoginRoute>(none);
    case Route::ExternalLogin: return std::make_shared<PVWebViewWeiboLoginRoute>(none);
    case Route::LoginSuccess: return std::make_shared<PVWebViewLoginSuccessRoute>(none);
    case Route::MineLoginSuccess: return std::make_shared<PVMineWebViewLoginSuccess>(none);
    case Route::Logout: return std::make_shared<PVWebViewLogoutSuccessRoute>(none);
    }
    // Reached only for a value outside the enumerators, as the switch covers every one.
    return nullptr;
}

// A row: the route, the address text, the isLogin value to store first, and the answer matches
// should give.
struct MatchCase {
    Route route;
    const char* address;
    std::optional<std::string> isLogin; // none: never stored
    bool matches;
};

// gtest calls this to print a failing row; an unset isLogin shows as "(none)" rather than failing
// on value().
void PrintTo(const MatchCase& row, std::ostream* out) {
    *out << int(row.route) << " " << row.address << " isLogin=" << row.isLogin.value_or("(none)");
}

class RouteMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RouteMatches, TakesExactlyItsAddresses) {
    const auto& row = GetParam();
    // The flag is stored as a string, so "TRUE" is not "true": the Mine row storing "TRUE" expects
    // no match.
    if (row.isLogin) ObjectCommon::saveToUserDefaultsWithValue(platform::Value(*row.isLogin), "isLogin");
    // A new route per row, so no state carries over through the route; only the stored default
    // does.
    EXPECT_EQ(make(row.route)->matches(UrlRequest::withString(row.address)), row.matches);
}

// Rows store only these two values or "TRUE". For Mine and Messages the rows with never come right
// after rows that stored "false", so they run with the flag still "false".
const std::optional<std::string> in = "true";
const std::optional<std::string> out = "false";
const std::optional<std::string> never;

INSTANTIATE_TEST_SUITE_P(
    Push, RouteMatches,
    ::testing::Values(
        // Home: only the root as the engine reports it stays.
        MatchCase{Route::Home, "https://www.parvela.com/", never, false},
        MatchCase{Route::Home, "https://www.parvela.com", never, true},
        MatchCase{Route::Home, "https://www.parvela.com/?from=tab", never, true},
        MatchCase{Route::Home, "https://www.parvela.com/#top", never, true},
        MatchCase{Route::Home, "https://www.parvela.com/pitches/search", never, true},
        MatchCase{Route::Home, "http://www.parvela.com/", never, true},
        MatchCase{Route::Home, "https://WWW.parvela.com/", never, true},
        MatchCase{Route::Home, "https://cdn.example.net/frame.html", never, true},
        // Category: anything that holds the search address stays.
        MatchCase{Route::Category, "https://www.parvela.com/pitches/search", never, false},
        MatchCase{Route::Category, "https://www.parvela.com/pitches/search?page=2#results", never, false},
        MatchCase{Route::Category, "https://x.example/?back=https://www.parvela.com/pitches/search", never, false},
        MatchCase{Route::Category, "https://www.parvela.com/pitches/Search", never, true},
        MatchCase{Route::Category, "https://www.parvela.com/pitches/12", never, true},
        MatchCase{Route::Category, "https://www.parvela.com/", never, true},
        // Mine: only while logged in, and not for addresses holding "home".
        MatchCase{Route::Mine, "https://www.parvela.com/home", in, false},
        MatchCase{Route::Mine, "https://www.parvela.com/users/7?tab=home", in, false},
        MatchCase{Route::Mine, "https://www.parvela.com/users/7", in, true},
        MatchCase{Route::Mine, "https://www.parvela.com/Home", in, true},
        MatchCase{Route::Mine, "https://www.parvela.com/users/7", out, false},
        MatchCase{Route::Mine, "https://www.parvela.com/users/7", never, false},
        MatchCase{Route::Mine, "https://www.parvela.com/users/7", std::optional<std::string>("TRUE"), false},
        // Messages: the same with "message".
        MatchCase{Route::Messages, "https://www.parvela.com/users/messages?s=parvela", in, false},
        MatchCase{Route::Messages, "https://www.parvela.com/message/3", in, false},
        MatchCase{Route::Messages, "https://www.parvela.com/users/7", in, true},
        MatchCase{Route::Messages, "https://www.parvela.com/users/7", out, false},
        MatchCase{Route::Messages, "https://www.parvela.com/users/7", never, false}));

// The WeChat and login-success routes test the host with case: "WECHAT_LOGIN" fails, and
// "wechat_login" with no scheme has no host. External login needs the two account addresses
// exactly, so a query or even a bare "#" breaks the match, while on the alipay and passport hosts
// any path or port matches.
INSTANTIATE_TEST_SUITE_P(
    Login, RouteMatches,
    ::testing::Values(
        // WeChat: the host alone, with any scheme.
        MatchCase{Route::WeChat, "parvela://wechat_login", never, true},
        MatchCase{Route::WeChat, "https://wechat_login/start?x=1", never, true},
        MatchCase{Route::WeChat, "https://www.parvela.com/wechat_login", never, false},
        MatchCase{Route::WeChat, "https://wechat_login.parvela.com/", never, false},
        MatchCase{Route::WeChat, "https://WECHAT_LOGIN/", never, false},
        MatchCase{Route::WeChat, "wechat_login", never, false},
        // External logins: two account-site addresses exactly, or any page on two hosts.
        MatchCase{Route::ExternalLogin, "https://account.parvela.com/users/auth/weibo", never, true},
        MatchCase{Route::ExternalLogin, "https://account.parvela.com/users/auth/qzone", never, true},
        MatchCase{Route::ExternalLogin, "https://account.parvela.com/users/auth/weibo?x=1", never, false},
        MatchCase{Route::ExternalLogin, "https://account.parvela.com/users/auth/weibo#", never, false},
        MatchCase{Route::ExternalLogin, "http://account.parvela.com/users/auth/weibo", never, false},
        MatchCase{Route::ExternalLogin, "https://account.parvela.com/users/auth/github", never, false},
        MatchCase{Route::ExternalLogin, "https://mapi.alipay.com/gateway.do?service=login", never, true},
        MatchCase{Route::ExternalLogin, "http://passport.parvela.com/", never, true},
        MatchCase{Route::ExternalLogin, "https://passport.parvela.com:8443/login", never, true},
        MatchCase{Route::ExternalLogin, "https://www.parvela.com/?next=mapi.alipay.com", never, false},
        MatchCase{Route::ExternalLogin, "https://m.mapi.alipay.com/", never, false},
        // Login success: the host alone.
        MatchCase{Route::LoginSuccess, "parvela://login_success?access_token=abc&token_type=bearer", never, true},
        MatchCase{Route::LoginSuccess, "https://www.parvela.com/login_success", never, false},
        MatchCase{Route::MineLoginSuccess, "https://login_success/?return_to=https%3A%2F%2Fwww.parvela.com", never, true},
        MatchCase{Route::MineLoginSuccess, "https://login_success.example/", never, false},
        // Logout: any address holding "logout", whatever the flag.
        MatchCase{Route::Logout, "https://www.parvela.com/logout", never, true},
        MatchCase{Route::Logout, "https://logout_success/", never, true},
        MatchCase{Route::Logout, "https://www.parvela.com/?after=logout", never, true},
        MatchCase{Route::Logout, "https://www.parvela.com/Logout", never, false},
        MatchCase{Route::Logout, "https://www.parvela.com/log-out", never, false}));

// Addresses come from pages: nothing a page can send breaks a test or matches by accident.
TEST(RouteMatches, OddAddressesAreAnsweredWithoutHarm) {
    // 1 << 20 is 1,048,576 'a's between the site root and "logout", so the fragment is found only
    // by scanning the whole address.
    std::string huge = "https://www.parvela.com/" + std::string(1 << 20, 'a') + "logout";
    // Empty text, non-web schemes, a bad percent escape, and hosts that are empty or on port 0.
    const std::string addresses[] = {"", "about:blank", "javascript:alert(1)", "data:text/html,logout",
                                     "%%%", "https://", "https://:0/", huge};
    // With the flag "true", Mine and Messages get past the login check and test the address, as in
    // their rows storing "true".
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("true"), "isLogin");
    for (Route route : {Route::Home, Route::Category, Route::Mine, Route::Messages, Route::WeChat, Route::ExternalLogin,
                        Route::LoginSuccess, Route::MineLoginSuccess, Route::Logout}) {
        // Addresses that give a request with a URL are only required to get an answer; the
        // expectation below covers requests without one.
        for (const auto& address : addresses) {
            auto request = UrlRequest::withString(address);
            bool matched = make(route)->matches(request);
            if (!request.url()) {
                // A request without an address holds nothing and has no host; only the
                // negative tests take it.
                EXPECT_EQ(matched, route == Route::Home || route == Route::Category || route == Route::Mine ||
                                       route == Route::Messages)
                    << int(route);
            }
        }
    }
    // Logout finds "logout" at the very end of the long address.
    EXPECT_TRUE(make(Route::Logout)->matches(UrlRequest::withString(huge)));
    // The data: address holds "logout" but has no host, so the host-only login-success route does
    // not take it.
    EXPECT_FALSE(make(Route::LoginSuccess)->matches(UrlRequest::withString("data:text/html,logout")));
}

} // namespace
