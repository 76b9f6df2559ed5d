#include <gtest/gtest.h>

#include <algorithm>

#include "core/categories/ObjectCommon.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TouchInput.h"
#include "tests/support/AlertCards.h"
#include "tests/screens/ScreenFlowTest.h"
#include "routing/PVWebViewLogoutSuccessRoute.h"
#include "web/PVWebViewRouter.h"
#include "screens/PVLoginViewController.h"
#include "screens/PVMineViewController.h"

namespace parvela::test {
namespace {

const platform::Bytes deviceToken{0x0a, 0x1b, 0x2c, 0x3d};

class LogoutFlow : public ScreenFlowTest {
protected:
    // Logged in, on the mine tab's page, "logoutFlag" as first launch seeds it.
    void SetUp() override {
        setLoggedIn(true);
        ObjectCommon::saveToUserDefaultsWithValue(platform::Value("false"), "logoutFlag");
        ObjectCommon::saveToUserDefaultsWithValue(platform::Value(7), "userIdentifier");
        ObjectCommon::saveToUserDefaultsWithValue(platform::Value(deviceToken), "deviceToken");
        launch();
        // The launch's version check goes out as the loop turns: waited for here, so that
        // the requests counted later are the test's own.
        waitForApiRequests(1);
        tapTab(3);
        mine = rootScreen<PVMineViewController>(3);
        ASSERT_EQ(shownAddress(*mine), address("/home"));
    }
    std::shared_ptr<platform::AlertCard> confirmation() { return topAlertCard(*window); }
    void answer(const std::string& title) {
        auto card = confirmation();
        ASSERT_TRUE(card);
        ASSERT_EQ(buttonTitles(*card), (std::vector<std::string>{"确定", "取消"}));
        const auto& buttons = card->buttons();
        auto button = title == "确定" ? buttons[0] : buttons[1];
        tapView(*button);
    }
    std::shared_ptr<PVWebViewLogoutSuccessRoute> logoutRoute() const {
        return std::dynamic_pointer_cast<PVWebViewLogoutSuccessRoute>(mine->webViewRouter()->webViewRoutes().at(1));
    }

    std::shared_ptr<PVMineViewController> mine;
};

// Confirmed: the sign-out request is sent again and loads, the site reports the sign-out,
// and the app signs out locally and asks for a new login.
TEST_P(LogoutFlow, AConfirmedLogoutSignsOutLocallyAndPresentsTheLoginScreen) {
    takeReceivedPages();
    tapLink(*mine, address("/logout"));
    EXPECT_EQ(shownAddress(*mine), address("/home")) << "cancelled until confirmed";
    EXPECT_EQ(takeReceivedPages(), std::vector<std::string>{});
    EXPECT_EQ(stored("logoutFlag"), "false");

    size_t apiBefore = api.received().size();
    answer("确定");
    // The login screen that the sign-out presents loads its page last.
    EXPECT_EQ(takeReceivedPages(),
              (std::vector<std::string>{address("/logout"), "https://logout_success/", address("/login")}));
    EXPECT_EQ(shownAddress(*mine), "https://logout_success/");
    EXPECT_EQ(stored("isLogin"), "false");
    EXPECT_EQ(stored("userIdentifier"), "");
    EXPECT_EQ(stored("logoutFlag"), "false");
    EXPECT_EQ(stored("refreshMineHTML"), "logout");
    EXPECT_TRUE(presented<PVLoginViewController>());
    waitForApiRequests(apiBefore + 1);
    EXPECT_EQ(apiRequests().back(), "POST //devices/ios token=0a1b2c3d&user_id=");
}

// Cancelled, or closed beside the card: everything stays, and the link asks again.
TEST_P(LogoutFlow, ACancelledLogoutLeavesAllAsItWas) {
    platform::Log::Capture log;
    tapLink(*mine, address("/logout"));
    answer("取消");
    EXPECT_TRUE(log.contains("用户取消登录"));
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(shownAddress(*mine), address("/home"));
    EXPECT_EQ(stored("logoutFlag"), "false");
    EXPECT_EQ(stored("isLogin"), "true");
    EXPECT_FALSE(presented());

    tapLink(*mine, address("/logout"));
    ASSERT_TRUE(confirmation());
    platform::tap(*window, {5, 5});
    settle();
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(stored("logoutFlag"), "false");
    EXPECT_EQ(shownAddress(*mine), address("/home"));
}

// "logoutFlag" missing reads as "true": the sign-out link loads without asking.
TEST_P(LogoutFlow, AMissingFlagLetsTheSignOutThrough) {
    platform::UserDefaults::standard().removeObjectForKey("logoutFlag");
    tapLink(*mine, address("/logout"));
    EXPECT_FALSE(confirmation());
    EXPECT_EQ(shownAddress(*mine), "https://logout_success/");
    EXPECT_EQ(stored("isLogin"), "false");
    EXPECT_EQ(stored("logoutFlag"), "false");
}

struct StateCase {
    std::optional<std::string> flag; // none: no value stored
    const char* address;
    bool answer;
    bool asks;
    bool signsOut;
    std::optional<std::string> flagAfter;
};

class LogoutStates : public LogoutFlow {};

// The route's state machine, row by row, with the mine screen as its host.
TEST_P(LogoutStates, EachRowOfTheStateMachine) {
    const StateCase rows[] = {
        {"false", "https://www.parvela.com/logout", false, true, false, "false"},
        {"false", "https://www.parvela.com/logout?x=1", false, false, false, "false"},
        {"false", "https://logout_success/", false, false, false, "false"},
        {"false", "https://www.parvela.com/users/logout", false, false, false, "false"},
        {"true", "https://www.parvela.com/logout", true, false, false, "true"},
        {"true", "https://logout_success/?next=1", true, false, true, "false"},
        {"true", "https://www.parvela.com/logout_success", true, false, false, "true"},
        {std::nullopt, "https://www.parvela.com/logout", true, false, false, std::nullopt},
        {std::nullopt, "https://logout_success/", true, false, true, "false"},
        {"TRUE", "https://logout_success/", true, false, true, "false"},
        {"", "https://www.parvela.com/logout", true, false, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.flag.value_or("(none)")) + " " + row.address);
        setLoggedIn(true);
        ObjectCommon::saveToUserDefaultsWithValue(row.flag ? std::optional(platform::Value(*row.flag)) : std::nullopt,
                                                  "logoutFlag");
        EXPECT_EQ(logoutRoute()->process(platform::UrlRequest::withString(row.address)), row.answer);
        settle();
        EXPECT_EQ(bool(confirmation()), row.asks);
        EXPECT_EQ(stored("isLogin"), row.signsOut ? "false" : "true");
        EXPECT_EQ(stored("logoutFlag"), row.flagAfter);
        if (confirmation()) answer("取消");
        if (presented()) tabs->dismissViewControllerAnimated(false);
    }
}

// A sign-out form posted: confirmed, the request is sent again with its method and body,
// and it loads.
TEST_P(LogoutFlow, TheResentRequestCarriesThePostBodyAndLoads) {
    site->addPage(address("/logout"), {.title = "Signing out"});
    auto posted = platform::UrlRequest::withString(address("/logout"));
    posted.setHttpMethod("POST");
    posted.setHttpBody({'_', 'm', 'e', 't', 'h', 'o', 'd', '=', 'd', 'e', 'l', 'e', 't', 'e'});
    EXPECT_FALSE(logoutRoute()->process(posted));
    settle();
    answer("确定");
    EXPECT_EQ(stored("logoutFlag"), "true");
    ASSERT_FALSE(site->receivedRequests().empty());
    const auto& resent = site->receivedRequests().back().request;
    EXPECT_EQ(resent.absoluteString(), address("/logout"));
    EXPECT_EQ(resent.httpMethod(), "POST");
    EXPECT_EQ(resent.httpBody(), posted.httpBody());
    EXPECT_EQ(shownAddress(*mine), address("/logout"));
}

// The confirmation outlives the screen: answered after the screen has gone, nothing loads
// and the flag still turns.
TEST_P(LogoutFlow, AConfirmationAnsweredAfterTheScreenWentLoadsNothing) {
    auto route = logoutRoute();
    std::weak_ptr<PVWebViewLogoutSuccessRoute> weakRoute = route;
    EXPECT_FALSE(route->process(platform::UrlRequest::withString(address("/logout"))));
    settle();
    route.reset();
    mine.reset();
    size_t before = site->receivedRequests().size();
    // The mine tab goes with the whole tab bar.
    window->setRootViewController(nullptr);
    tabs.reset();
    settle();
    EXPECT_TRUE(weakRoute.expired());
    answer("确定");
    EXPECT_EQ(site->receivedRequests().size(), before);
    EXPECT_EQ(stored("logoutFlag"), "true");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, LogoutFlow, ::testing::Values(Engine::WK, Engine::UI), engineName);
INSTANTIATE_TEST_SUITE_P(BothEngines, LogoutStates, ::testing::Values(Engine::WK, Engine::UI), engineName);

} // namespace
} // namespace parvela::test
