// The demo site as the application's peer: its sign-in address goes through the system's
// own login steps and its API answers the system's server calls.
#include "demo/DemoSite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/PVLogin.h"
#include "core/PVNetWorkManager.h"
#include "core/Settings.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/AlertCards.h"
#include "tests/support/LoopbackServer.h"

namespace {

using parvela::demo::DemoSite;
using parvela::demo::UpdateOffer;
using parvela::test::LoopbackServer;
using platform::Value;

// The demo site on a loopback server, with the settings pointing at it as they do when
// the application is started on it.
class DemoSiteTest : public ::testing::Test {
protected:
    explicit DemoSiteTest(UpdateOffer offer = UpdateOffer::None)
        : site(offer), server([this](httplib::Server& routes) { site.install(routes); }) {
        site.setRoot(server.url(""));
    }
    void SetUp() override {
        PVSettings::override(PVSettings::onSite(PVSettings::defaults(), server.url("/")));
        window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
    void TearDown() override { platform::Application::shared().reset(); }

    // Posts a form as the page's browser would and returns where the site sends it.
    std::string formRedirect(const std::string& path, const httplib::Params& fields) {
        httplib::Client browser("127.0.0.1", server.port());
        auto reply = browser.Post(path.c_str(), fields);
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, 303);
        return reply->get_header_value("Location");
    }
    static void waitUntil(const std::function<bool()>& done) { EXPECT_TRUE(platform::RunLoop::main().runUntil(done)); }
    static std::optional<Value> stored(const std::string& key) { return platform::UserDefaults::standard().objectForKey(key); }

    DemoSite site;
    LoopbackServer server;
    std::shared_ptr<platform::Window> window;
};

TEST_F(DemoSiteTest, TheSettingsPointAtTheSite) {
    const std::string root = server.url("");
    EXPECT_EQ(PVSiteRoot(), root);
    EXPECT_EQ(PVAccountAuthPrefix(), root + "/users/auth/");
    EXPECT_EQ(PVAccountSiteHost(), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(PVAPIBase(), root + "/api/");
}

TEST_F(DemoSiteTest, SigningInLeadsToALoginSuccessAddressTheLoginStepsRead) {
    std::string pitch = server.url("/pitches/2");
    auto address = platform::Url::fromString(
        formRedirect("/login", {{"login", "ann"}, {"password", "secret"}, {"return_to", pitch}}));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host(), "login_success");
    EXPECT_EQ(PVLogin::getURLAfterLogin(*address), pitch);

    PVLogin::getTokenAndSaveToKeychain(*address);
    auto token = platform::Keychain::current().text(PVKeychainService(), PVLogin::tokenAccount);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 40u);
}

TEST_F(DemoSiteTest, TheExternalLoginAndAForeignReturnAddressLeadToTheMinePage) {
    auto external = platform::Url::fromString(formRedirect("/users/auth/weibo", {{"return_to", server.url("/home")}}));
    ASSERT_TRUE(external);
    EXPECT_EQ(external->host(), "login_success");
    EXPECT_EQ(PVLogin::getURLAfterLogin(*external), server.url("/home"));

    auto foreign = platform::Url::fromString(
        formRedirect("/login", {{"login", "ann"}, {"password", "x"}, {"return_to", "https://elsewhere.example/"}}));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(PVLogin::getURLAfterLogin(*foreign), server.url("/home"));
}

TEST_F(DemoSiteTest, AFormWithoutPasswordStaysOnTheLoginPage) {
    httplib::Client browser("127.0.0.1", server.port());
    auto reply = browser.Post("/login", httplib::Params{{"login", "ann"}, {"password", ""}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("Enter a login name and a password."), std::string::npos);
    EXPECT_EQ(site.signIns(), 0);
}

TEST_F(DemoSiteTest, SigningOutEndsTheSessionAndLeadsToLogoutSuccess) {
    httplib::Client browser("127.0.0.1", server.port());
    auto signedIn = browser.Post("/login", httplib::Params{{"login", "ann"}, {"password", "x"}});
    ASSERT_TRUE(signedIn);
    std::string cookie = signedIn->get_header_value("Set-Cookie");
    cookie = cookie.substr(0, cookie.find(';'));
    auto mine = browser.Get("/home", {{"Cookie", cookie}});
    ASSERT_TRUE(mine);
    EXPECT_NE(mine->body.find("Signed in as <b>ann</b>"), std::string::npos);

    auto out = browser.Post("/logout", {{"Cookie", cookie}}, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(out);
    EXPECT_EQ(platform::Url::fromString(out->get_header_value("Location"))->host(), "logout_success");
    auto after = browser.Get("/home", {{"Cookie", cookie}});
    EXPECT_NE(after->body.find("You are not signed in."), std::string::npos);
}

TEST_F(DemoSiteTest, UserInformationAndDeviceRegistrationAnswerTheServerCalls) {
    platform::UserDefaults::standard().setObject(Value(platform::Bytes{0x0a, 0x1b, 0x2c, 0x3d}), "deviceToken");
    auto address = platform::Url::fromString(formRedirect("/login", {{"login", "ann"}, {"password", "x"}}));
    ASSERT_TRUE(address);
    PVLogin::getTokenAndSaveToKeychain(*address);

    PVNetWorkManager::getUserInfoWithToken(*address);
    waitUntil([&] { return !site.deviceRegistrations().empty(); });
    ASSERT_EQ(site.deviceRegistrations().size(), 1u);
    EXPECT_EQ(stored("userIdentifier"), Value(7));
    EXPECT_EQ(site.deviceRegistrations()[0].userID, "7");
    EXPECT_EQ(site.deviceRegistrations()[0].token, "0a1b2c3d");
}

TEST_F(DemoSiteTest, AnUnknownTokenGetsNoUserInformation) {
    EXPECT_TRUE(platform::Keychain::current().setText("not-a-demo-token", PVKeychainService(), PVLogin::tokenAccount).ok());
    httplib::Client api("127.0.0.1", server.port());
    auto reply = api.Get("/api/users/info.json", {{"Authorization", "Bearer not-a-demo-token"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401);
}

struct OfferCase {
    UpdateOffer offer;
    std::vector<std::string> buttons; // of the update alert; none without one
    std::string message;
};

class DemoSiteVersionTest : public DemoSiteTest, public ::testing::WithParamInterface<OfferCase> {
protected:
    DemoSiteVersionTest() : DemoSiteTest(GetParam().offer) {}
};

TEST_P(DemoSiteVersionTest, TheVersionCheckShowsTheOfferedUpdate) {
    std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
    waitUntil([&] { return stored("ParvelaAppStoreLink").has_value(); });
    platform::RunLoop::main().advance(0.5);
    auto card = parvela::test::topAlertCard(*window);
    EXPECT_EQ(card ? parvela::test::buttonTitles(*card) : std::vector<std::string>{}, GetParam().buttons);
    if (card) {
        EXPECT_EQ(stored("alertMessage"), Value(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Offers, DemoSiteVersionTest,
                         ::testing::Values(OfferCase{UpdateOffer::None, {}, {}},
                                           OfferCase{UpdateOffer::Optional, {"跳过此版本", "立即更新"},
                                                     "新版本 9.0 已发布：页面更快，登录更稳。"},
                                           OfferCase{UpdateOffer::Forced, {"立即更新"},
                                                     "新版本 10.0 已发布：页面更快，登录更稳。"}));

// The run command started once with an optional update, then with a forced one: the
// version the optional alert left stored must not hide the forced one.
TEST_F(DemoSiteTest, AForcedOfferAfterAnOptionalOneIsStillShown) {
    std::vector<std::vector<std::string>> shown;
    for (UpdateOffer offer : {UpdateOffer::Optional, UpdateOffer::Forced}) {
        DemoSite offering(offer);
        LoopbackServer offeringServer([&](httplib::Server& routes) { offering.install(routes); });
        offering.setRoot(offeringServer.url(""));
        PVSettings::override(PVSettings::onSite(PVSettings::defaults(), offeringServer.url("/")));
        platform::UserDefaults::standard().removeObjectForKey("ParvelaAppStoreLink");
        std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
        waitUntil([&] { return stored("ParvelaAppStoreLink").has_value(); });
        platform::RunLoop::main().advance(0.5);
        auto card = parvela::test::topAlertCard(*window);
        shown.push_back(card ? parvela::test::buttonTitles(*card) : std::vector<std::string>{});
        if (card) window->subviews().back()->removeFromSuperview(); // the alert's overlay
    }
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"跳过此版本", "立即更新"}, {"立即更新"}}));
}

} // namespace
