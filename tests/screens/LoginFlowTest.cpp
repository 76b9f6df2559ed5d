#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TouchInput.h"
#include "screens/PVCateExtensionViewController.h"
#include "screens/PVLoginViewController.h"
#include "screens/PVThirdPartyLoginWebView.h"
#include "tests/screens/ScreenFlowTest.h"

namespace parvela::test {
namespace {

const char* const token = "tok-9f2c";

// The site's login redirect: the token, then the page the login was made for.
std::string loginSuccess(const std::string& returnTo) {
    return "https://login_success/?access_token=" + std::string(token) + "&token_type=bearer&return_to=" + returnTo;
}
const std::string returnToPitch3 = "https%3A%2F%2Fwww.parvela.com%2Fpitches%2F3";

class LoginFlow : public ScreenFlowTest {
protected:
    LoginFlow() {
        site->addPage(address("/login"), {.title = "Login",
                                          .links = {{loginSuccess(returnToPitch3)},
                                                    {PVAccountAuthPrefix() + "weibo"},
                                                    {"https://wechat_login/"},
                                                    {"https://login_success/?access_token=x"}}});
        site->addPage(loginSuccess(returnToPitch3), {.title = "Welcome"});
        site->addPage(PVAccountAuthPrefix() + "weibo", {.title = "Weibo", .links = {{loginSuccess(returnToPitch3)}}});
        site->addPage(PVAccountAuthPrefix() + "qzone", {.title = "QQ", .links = {{loginSuccess(returnToPitch3)}}});
        site->addPage(address("/pitches/1"), {.title = "Pitch 1",
                                              .links = {{loginSuccess("https%3A%2F%2Fwww.parvela.com%2Fpitches%2F4")},
                                                        {"https://login_success/?token_type=x"},
                                                        {PVAccountAuthPrefix() + "qzone"}}});
        m_loginSuccessObservation = platform::NotificationCenter::defaultCenter().addObserver(
            "loginSuccess", [this](const platform::Notification&) { ++loginSuccessPosts; });
    }

    // The login gate's way: the login screen over the tab bar, not animated.
    std::shared_ptr<PVLoginViewController> presentLoginScreen() {
        tabs->presentViewController(storyboard->instantiateViewControllerWithIdentifier("loginViewController"), platform::Animated::No);
        settle();
        return presented<PVLoginViewController>();
    }
    // A pushed page on the home tab, on /pitches/1.
    std::shared_ptr<PVCateExtensionViewController> pushedPage() {
        tapLink(*rootScreen(0), address("/pitches/1"));
        return topScreen<PVCateExtensionViewController>(0);
    }
    static std::optional<std::string> storedToken() {
        return platform::Keychain::current().text(PVKeychainService(), PVLogin::tokenAccount);
    }

    int loginSuccessPosts = 0;

private:
    platform::Observation m_loginSuccessObservation;
};

// A login from the login screen: token, state and after-login page stored, the waiting
// pages reloaded in order (pushed pages, mine, messages; mine again when it shows), the
// login screen closed; the token in no log line and not in the defaults file.
TEST_P(LoginFlow, FromTheLoginScreenStoresBroadcastsReloadsAndCloses) {
    setLoggedIn(false);
    launch();
    auto page = pushedPage();
    tapTab(2);
    tapTab(3);
    auto login = presentLoginScreen();
    ASSERT_TRUE(login);
    EXPECT_EQ(shownAddress(*login), address("/login"));
    takeReceivedPages();

    platform::Log::Capture log;
    tapLink(*login, loginSuccess(returnToPitch3));
    waitForApiRequests(1);
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [] { return platform::UserDefaults::standard().objectForKey("userIdentifier") == platform::Value(7); }));

    EXPECT_EQ(stored("isLogin"), "true");
    EXPECT_EQ(storedToken(), token);
    EXPECT_EQ(stored("loadURLAfterLogin"), address("/pitches/3"));
    EXPECT_EQ(loginSuccessPosts, 1);
    EXPECT_FALSE(presented()) << "the login screen closed";
    // The observers run inside the post, in the order they registered; mine's appearance
    // reloads it once more after the login screen has gone.
    auto pages = takeReceivedPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(std::vector(pages.begin(), pages.begin() + 3),
              (std::vector<std::string>{address("/pitches/3"), address("/users/messages?s=parvela"), address("/home")}));
    EXPECT_EQ(pages[3], address("/home"));
    EXPECT_EQ(shownAddress(*page), address("/pitches/3"));
    EXPECT_EQ(stored("refreshMineHTML"), "login");
    auto requests = apiRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /users/info.json "), requests.end());

    for (const auto& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    auto defaultsFile = platform::files::read(platform::UserDefaults::standard().file());
    ASSERT_TRUE(defaultsFile.ok());
    const auto& bytes = *defaultsFile;
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), token, token + std::strlen(token)), bytes.end());
}

// An external login opened from the login screen closes both screens in one step.
TEST_P(LoginFlow, AnExternalLoginOverTheLoginScreenClosesBoth) {
    setLoggedIn(false);
    launch();
    auto login = presentLoginScreen();
    tapLink(*login, PVAccountAuthPrefix() + "weibo");
    auto external = presented<PVThirdPartyLoginWebView>(2);
    ASSERT_TRUE(external);
    EXPECT_EQ(external->loadingHTML(), PVAccountAuthPrefix() + "weibo");
    EXPECT_EQ(external->TPNavigationItem()->title(), "微博登录");
    EXPECT_EQ(shownAddress(*external), PVAccountAuthPrefix() + "weibo");
    EXPECT_EQ(shownAddress(*login), address("/login")) << "the login screen did not load it";

    takeReceivedPages();
    tapLink(*external, loginSuccess(returnToPitch3));
    EXPECT_FALSE(presented());
    EXPECT_EQ(loginSuccessPosts, 1);
    EXPECT_EQ(stored("isLogin"), "true");
    // The external-login screen lets the address load all the same, as it closes.
    auto pages = takeReceivedPages();
    EXPECT_NE(std::find(pages.begin(), pages.end(), loginSuccess(returnToPitch3)), pages.end());
}

// Opened from a pushed page, the external login closes itself only.
TEST_P(LoginFlow, AnExternalLoginOverAPushedPageClosesItselfOnly) {
    launch();
    auto page = pushedPage();
    tapLink(*page, PVAccountAuthPrefix() + "qzone");
    auto external = presented<PVThirdPartyLoginWebView>();
    ASSERT_TRUE(external);
    EXPECT_EQ(external->TPNavigationItem()->title(), "QQ登录");
    tapLink(*external, loginSuccess(returnToPitch3));
    EXPECT_FALSE(presented());
    EXPECT_EQ(topScreen(0), page);
    EXPECT_EQ(shownAddress(*page), address("/pitches/3")) << "reloaded on loginSuccess";
}

// A login inside a pushed page changes that page only: nothing broadcast, nothing closed.
TEST_P(LoginFlow, OnAPushedPageOnlyThatPageChanges) {
    setLoggedIn(false);
    launch();
    tapTab(3);
    // The login gate covers mine; closed, home shows again.
    ASSERT_TRUE(presented());
    tabs->dismissViewControllerAnimated(false);
    tabs->setSelectedIndex(0);
    settle();
    auto page = pushedPage();
    takeReceivedPages();
    tapLink(*page, loginSuccess("https%3A%2F%2Fwww.parvela.com%2Fpitches%2F4"));
    EXPECT_EQ(stored("isLogin"), "true");
    EXPECT_EQ(storedToken(), token);
    EXPECT_EQ(loginSuccessPosts, 0);
    EXPECT_EQ(takeReceivedPages(), std::vector<std::string>{address("/pitches/4")});
    EXPECT_EQ(topScreen(0), page);
    EXPECT_EQ(shownAddress(*rootScreen(3)), "") << "mine waits for its next appearance";
    tapTab(3);
    EXPECT_EQ(shownAddress(*rootScreen(3)), address("/home"));
}

// A login redirect without "return_to=": nothing stored for after the login, and the
// pushed pages keep their page on the broadcast.
TEST_P(LoginFlow, WithoutAnAfterLoginPageThePagesKeepTheirPage) {
    launch();
    auto page = pushedPage();
    auto login = presentLoginScreen();
    platform::UserDefaults::standard().setObject(platform::Value("stale"), "loadURLAfterLogin");
    tapLink(*login, "https://login_success/?access_token=x");
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("loadURLAfterLogin"));
    EXPECT_EQ(loginSuccessPosts, 1);
    EXPECT_EQ(shownAddress(*page), address("/pitches/1"));
}

// A "return_to" that the defaults cannot hold, or that holds nothing, leaves no earlier
// login's page behind: the pushed pages keep their page on the broadcast.
TEST_P(LoginFlow, AnAfterLoginPageTheDefaultsCannotHoldLeavesNoStalePage) {
    const std::vector<std::string> returns{"https%3A%2F%2Fwww.parvela.com%2Fpitches%2F2%00", "%00", "", "%FF%FE"};
    std::vector<platform::SimulatedLink> links;
    for (const auto& returnTo : returns) links.push_back({loginSuccess(returnTo)});
    site->addPage(address("/login"), {.title = "Login", .links = links});
    launch();
    auto page = pushedPage();
    for (const auto& returnTo : returns) {
        SCOPED_TRACE(returnTo);
        page->webView()->loadRequestFromString(address("/pitches/1"));
        settle();
        platform::UserDefaults::standard().setObject(platform::Value(address("/pitches/4")), "loadURLAfterLogin");
        auto login = presentLoginScreen();
        tapLink(*login, loginSuccess(returnTo));
        EXPECT_NE(stored("loadURLAfterLogin"), address("/pitches/4"));
        EXPECT_EQ(shownAddress(*page), address("/pitches/1"));
    }
}

// Back on the login screen closes it at once and goes to the home tab.
TEST_P(LoginFlow, BackOnTheLoginScreenSelectsTheHomeTab) {
    setLoggedIn(false);
    launch();
    tapTab(3);
    auto login = presentLoginScreen();
    ASSERT_TRUE(login->barButtonItem());
    EXPECT_FALSE(login->navigationBarSetter()->isTranslucent());
    EXPECT_TRUE(login->barButtonItem()->imageForState(platform::ControlState::Normal));
    EXPECT_NE(login->barButtonItem()->imageForState(platform::ControlState::Highlighted),
              login->barButtonItem()->imageForState(platform::ControlState::Normal));
    platform::tap(*window, login->barButtonItem()->convertPointToView({10, 10}, window.get()));
    EXPECT_FALSE(presented()) << "closed without animation";
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

// Back on an external-login screen returns to the login screen, which stays.
TEST_P(LoginFlow, BackOnTheExternalLoginReturnsToTheLoginScreen) {
    launch();
    auto login = presentLoginScreen();
    tapLink(*login, PVAccountAuthPrefix() + "weibo");
    auto external = presented<PVThirdPartyLoginWebView>(2);
    ASSERT_TRUE(external && external->barButton());
    tapView(*external->barButton());
    EXPECT_FALSE(presented(2));
    EXPECT_EQ(presented(), login);
}

// The login screen's title follows the account site's pages; other pages leave it empty.
TEST_P(LoginFlow, TheLoginScreenTitlesTheAccountSitesPages) {
    const std::string accountLogin = "https://" + PVAccountSiteHost() + "/login";
    site->addPage(address("/login"), {.title = "Login", .links = {{accountLogin}}});
    site->addPage(accountLogin, {.title = "Account"});
    launch();
    auto login = presentLoginScreen();
    EXPECT_EQ(login->navItem()->title(), std::nullopt);
    tapLink(*login, accountLogin);
    EXPECT_EQ(login->navItem()->title(), "登录");
}

// Without the WeChat app the WeChat sign-in link tells the user so and the page stays.
TEST_P(LoginFlow, WeChatSignInWithoutTheAppShowsTheAlert) {
    setWeChatInstalled(false);
    launch();
    auto login = presentLoginScreen();
    tapLink(*login, "https://wechat_login/");
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts().front()->title(), "登录失败");
    EXPECT_EQ(shownAddress(*login), address("/login"));
    EXPECT_TRUE(presented<PVLoginViewController>());
}

// Login redirects come from pages: escapes that are no UTF-8 store nothing half-done, repeated
// keys count by their last occurrence, a huge address is handled like any other.
TEST_P(LoginFlow, OddLoginRedirectsOnAPushedPage) {
    const std::string malformed = "https://login_success/?access_token=%E2%28&token_type=x&return_to=%FF%FE";
    const std::string repeated = "https://login_success/?access_token=a1&token_type=b&access_token=c2&token_type=d"
                                 "&return_to=https%3A%2F%2Fwww.parvela.com%2Fpitches%2F2&return_to=" + returnToPitch3;
    const std::string huge = "https://login_success/?access_token=" + std::string(200000, 'k') +
                             "&token_type=x&return_to=" + returnToPitch3;
    site->addPage(address("/pitches/1"), {.title = "Pitch 1", .links = {{malformed}, {repeated}, {huge}}});
    site->addPage(address("/pitches/2"), {.title = "Pitch 2", .links = {{address("/pitches/1")}}});
    EXPECT_TRUE(platform::Keychain::current().setText("earlier", PVKeychainService(), PVLogin::tokenAccount).ok());
    launch();
    auto page = pushedPage();

    platform::Log::Capture log;
    tapLink(*page, malformed);
    EXPECT_EQ(stored("isLogin"), "true");
    EXPECT_EQ(storedToken(), "earlier") << "a token that does not decode is not stored";
    EXPECT_EQ(shownAddress(*page), address("/pitches/1")) << "no after-login page: the page stays";

    tapLink(*page, repeated);
    EXPECT_EQ(storedToken(), "c2");
    EXPECT_EQ(shownAddress(*page), address("/pitches/3"));

    page->webView()->loadRequestFromString(address("/pitches/1"));
    settle();
    tapLink(*page, huge);
    EXPECT_EQ(storedToken(), std::string(200000, 'k'));
    EXPECT_EQ(shownAddress(*page), address("/pitches/3"));
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("kkkkkkkk"), std::string::npos);
    EXPECT_EQ(loginSuccessPosts, 0);
}

// Only the site's own pages sign the user in: a login-success address that a page off the
// site navigates to (or redirects to), or that the app itself is asked to load, changes
// nothing stored, calls no API and says so in one line; the site's own redirect counts.
TEST_P(LoginFlow, ALoginSuccessAddressFromAPageOffTheSiteChangesNothing) {
    const std::string hostile = "https://login_success/?access_token=STOLEN&token_type=bearer&return_to=javascript%3Aalert(1)";
    const std::vector<std::string> sources = {
        "https://evil.example/",
        "http://www.parvela.com/plain",          // the site's host without TLS
        "https://www.parvela.com.evil.example/", // the site's name as a prefix
        "https://www.parvela.com:8443/",         // the site's host on another port
        "https://evil.example@example.org/",     // user information before another host
        "https://evil.example/redirect",         // redirects to the address
    };
    std::vector<platform::SimulatedLink> links;
    for (const auto& source : sources) {
        links.push_back({source});
        if (source.ends_with("/redirect")) {
            site->addPage(source, {.redirectTo = hostile});
        } else {
            site->addPage(source, {.title = "Elsewhere", .links = {{hostile}}});
        }
    }
    site->addPage(address("/pitches/1"), {.title = "Pitch 1", .links = links});
    site->addPage(address("/signin"), {.redirectTo = loginSuccess(returnToPitch3)});
    setLoggedIn(false);
    EXPECT_TRUE(platform::Keychain::current().setText("earlier", PVKeychainService(), PVLogin::tokenAccount).ok());
    launch();
    auto page = pushedPage();
    for (const auto& source : sources) {
        SCOPED_TRACE(source);
        page->webView()->loadRequestFromString(address("/pitches/1"));
        settle();
        platform::Log::Capture log;
        tapLink(*page, source);
        if (!source.ends_with("/redirect")) tapLink(*page, hostile);
        EXPECT_EQ(stored("isLogin"), "false");
        EXPECT_EQ(storedToken(), "earlier");
        const auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "login_success address ignored: it does not come from a page of the site"), 1);
    }
    // Asked of the app itself (a pushed link, say): no page of the site asked for it.
    page->webView()->loadRequestFromString(hostile);
    settle();
    EXPECT_EQ(stored("isLogin"), "false");
    EXPECT_EQ(storedToken(), "earlier");
    for (const auto& request : apiRequests()) EXPECT_FALSE(request.starts_with("GET /users/info.json")) << request;

    // The site's own redirect signs in.
    page->webView()->loadRequestFromString(address("/signin"));
    settle();
    EXPECT_EQ(stored("isLogin"), "true");
    EXPECT_EQ(storedToken(), token);
    EXPECT_EQ(shownAddress(*page), address("/pitches/3"));
}

// The same on the login screen: it stays, nothing is broadcast.
TEST_P(LoginFlow, TheLoginScreenHearsOnlyTheSite) {
    const std::string hostile = "https://login_success/?access_token=STOLEN&token_type=bearer&return_to=https%3A%2F%2Fevil.example%2F";
    site->addPage(address("/login"), {.title = "Login", .links = {{"https://evil.example/"}}});
    site->addPage("https://evil.example/", {.title = "Elsewhere", .links = {{hostile}}});
    setLoggedIn(false);
    launch();
    auto login = presentLoginScreen();
    tapLink(*login, "https://evil.example/");
    tapLink(*login, hostile);
    EXPECT_EQ(stored("isLogin"), "false");
    EXPECT_FALSE(storedToken());
    EXPECT_EQ(loginSuccessPosts, 0);
    EXPECT_EQ(presented(), login);
}

// From the site, the page after the login must be the site's: any other is dropped (and
// said), the login itself counts; on the login screens nothing is kept for the pushed pages.
TEST_P(LoginFlow, AnAfterLoginAddressOffTheSiteIsDropped) {
    const std::vector<std::string> returns = {
        "javascript%3Aalert(document.cookie)",
        "file%3A%2F%2F%2Fetc%2Fpasswd",
        "data%3Atext%2Fhtml%2C%3Cscript%3Ealert(1)%3C%2Fscript%3E",
        "https%3A%2F%2Fevil.example%2Fphish",
        "http%3A%2F%2Fwww.parvela.com%2Fplain",
        "%2F%2Fevil.example%2F",
        "https%3A%2F%2Fwww.parvela.com%40evil.example%2F",
        "parvela%3A%2F%2Fwechat_login%2F",
    };
    std::vector<platform::SimulatedLink> links;
    for (const auto& returnTo : returns) links.push_back({loginSuccess(returnTo)});
    site->addPage(address("/pitches/1"), {.title = "Pitch 1", .links = links});
    site->addPage(address("/login"), {.title = "Login", .links = links});
    launch();
    auto page = pushedPage();
    for (const auto& returnTo : returns) {
        SCOPED_TRACE(returnTo);
        setLoggedIn(false);
        platform::Log::Capture log;
        tapLink(*page, loginSuccess(returnTo));
        EXPECT_EQ(stored("isLogin"), "true");
        EXPECT_EQ(shownAddress(*page), address("/pitches/1")) << "the page stays";
        EXPECT_TRUE(log.contains("return_to dropped: it is no web address of the site"));
    }
    auto login = presentLoginScreen();
    platform::UserDefaults::standard().setObject(platform::Value(address("/pitches/2")), "loadURLAfterLogin");
    tapLink(*login, loginSuccess(returns.front()));
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("loadURLAfterLogin"));
    EXPECT_EQ(shownAddress(*page), address("/pitches/1"));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, LoginFlow, ::testing::Values(Engine::WK, Engine::UI), engineName);

} // namespace
} // namespace parvela::test
