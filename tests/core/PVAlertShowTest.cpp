#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PVAlertShow.h"
#include "platform/components/AlertCard.h"
#include "platform/components/AlertOverlay.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/AlertCards.h"

using namespace platform;

namespace {

// A shown 375 x 667 window, and an opener that records what the application opens.
class PVAlertShowTest : public testing::Test {
protected:
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<Window> window;
    std::vector<std::string> opened;

    void SetUp() override {
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        Application::shared().setURLOpener([this](const Url& url) {
            opened.push_back(url.absoluteString());
            return true;
        });
    }

    static void store(const std::string& key, const std::string& value) {
        UserDefaults::standard().setObject(Value(value), key);
    }
    // The card on top of the window, once its grow has ended.
    std::shared_ptr<AlertCard> shownCard() {
        loop.advance(0.3);
        return parvela::test::topAlertCard(*window);
    }
    static std::vector<std::string> buttonTitles(const AlertCard& card) { return parvela::test::buttonTitles(card); }
    void tapButton(const AlertCard& card, const std::string& title) {
        for (const auto& button : card.buttons()) {
            if (button->titleForState(ControlState::Normal) == title) {
                tap(*window, button->convertRectToView(button->bounds(), nullptr).center());
                return;
            }
        }
        ADD_FAILURE() << "no button " << title;
    }
    bool alertGone() {
        loop.advance(0.3);
        return window->subviews().empty();
    }
};

TEST_F(PVAlertShowTest, MissingClientAlertIsThePlatformsSimpleAlert) {
    PVAlertShow::alertShow();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    const AlertView& alert = *AlertView::visibleAlerts().front();
    EXPECT_EQ(alert.title(), "登录失败");
    EXPECT_EQ(alert.message(), "很抱歉,未检测到相关客户端");
    EXPECT_EQ(alert.buttonTitles(), std::vector<std::string>{"好的"});
    EXPECT_EQ(alert.cancelButtonIndex(), 0);
    EXPECT_TRUE(window->subviews().empty());
}

struct UpdateAlertCase {
    const char* name;
    void (PVAlertShow::*show)();
    std::vector<std::string> buttons;
};

class PVAlertShowUpdate : public PVAlertShowTest, public testing::WithParamInterface<UpdateAlertCase> {};

TEST_P(PVAlertShowUpdate, ShowsTheStoredMessageAndItsButtonsAt200) {
    store("alertMessage", "新版本修复了若干问题");
    (std::make_shared<PVAlertShow>().get()->*GetParam().show)();
    store("alertMessage", "changed after"); // read when the alert is made, not later
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel().text(), "更新提醒");
    EXPECT_EQ(card->messageLabel().text(), "新版本修复了若干问题");
    EXPECT_EQ(buttonTitles(*card), GetParam().buttons);
    EXPECT_EQ(card->buttons().back()->backgroundColor(), Color::rgb8(231, 76, 60));
    EXPECT_EQ(card->frame().minY(), 200);
    EXPECT_EQ(card->frame().midX(), 187.5);
    EXPECT_EQ(card->frame().width(), 280);
}

TEST_P(PVAlertShowUpdate, BackgroundTapLeavesItAndUpdateButtonOpensTheStore) {
    store("ParvelaAppStoreLink", "https://apps.example.com/cn/app/parvela/id123456");
    (std::make_shared<PVAlertShow>().get()->*GetParam().show)();
    auto card = shownCard();
    ASSERT_TRUE(card);
    tap(*window, {10, 10});
    EXPECT_FALSE(alertGone());
    EXPECT_TRUE(opened.empty());

    tapButton(*card, "立即更新");
    EXPECT_EQ(opened, std::vector<std::string>{"itms-apps://apps.example.com/cn/app/parvela/id123456"});
    EXPECT_TRUE(alertGone());
}

INSTANTIATE_TEST_SUITE_P(Alerts, PVAlertShowUpdate,
                         testing::Values(UpdateAlertCase{"forced", &PVAlertShow::mustUpdateVersionAlert, {"立即更新"}},
                                         UpdateAlertCase{"optional",
                                                         &PVAlertShow::shouldUpdateVersionAlert,
                                                         {"跳过此版本", "立即更新"}}),
                         [](const testing::TestParamInfo<UpdateAlertCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PVAlertShowTest, UpdateAlertWithoutStoredMessageShowsOnlyItsTitle) {
    std::make_shared<PVAlertShow>()->mustUpdateVersionAlert();
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->messageLabel().text(), std::nullopt);
    EXPECT_EQ(card->titleLabel().text(), "更新提醒");
}

TEST_F(PVAlertShowTest, SkipClosesAndDoesNothingElse) {
    store("ParvelaAppStoreLink", "https://apps.example.com/app");
    std::make_shared<PVAlertShow>()->shouldUpdateVersionAlert();
    auto card = shownCard();
    ASSERT_TRUE(card);
    tapButton(*card, "跳过此版本");
    EXPECT_TRUE(alertGone());
    EXPECT_TRUE(opened.empty());
}

TEST_F(PVAlertShowTest, UpdateButtonHoldsTheObjectUntilTheAlertIsGone) {
    auto alerts = std::make_shared<PVAlertShow>();
    std::weak_ptr<PVAlertShow> weak = alerts;
    alerts->mustUpdateVersionAlert();
    alerts.reset();
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(weak.expired());
    tapButton(*card, "立即更新");
    card.reset();
    EXPECT_TRUE(alertGone());
    EXPECT_TRUE(weak.expired());
}

struct StoreLinkCase {
    const char* name;
    std::optional<std::string> link;
    std::optional<std::string> opens;
};

class PVAlertShowStoreJump : public PVAlertShowTest, public testing::WithParamInterface<StoreLinkCase> {};

TEST_P(PVAlertShowStoreJump, OpensTheTextAfterTheFirstSchemeSeparatorUnderItmsApps) {
    if (GetParam().link) store("ParvelaAppStoreLink", *GetParam().link);
    PVAlertShow().gotoAppstore();
    std::vector<std::string> expected;
    if (GetParam().opens) expected.push_back(*GetParam().opens);
    EXPECT_EQ(opened, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PVAlertShowStoreJump,
    testing::Values(StoreLinkCase{"https", "https://apps.example.com/app/id1?mt=8", "itms-apps://apps.example.com/app/id1?mt=8"},
                    StoreLinkCase{"plain_http", "http://dl.example.com/parvela", "itms-apps://dl.example.com/parvela"},
                    StoreLinkCase{"separator_twice", "https://a.example.com/x://b.example.com", "itms-apps://a.example.com/x"},
                    StoreLinkCase{"none_stored", std::nullopt, std::nullopt},
                    StoreLinkCase{"no_separator", "apps.example.com/app", std::nullopt},
                    StoreLinkCase{"nothing_after_separator", "https://", std::nullopt},
                    StoreLinkCase{"not_an_address", "https://a b", std::nullopt}),
    [](const testing::TestParamInfo<StoreLinkCase>& param) { return std::string(param.param.name); });

TEST_F(PVAlertShowTest, StoredLinkThatIsNotTextOpensNothing) {
    UserDefaults::standard().setObject(Value(42), "ParvelaAppStoreLink");
    PVAlertShow().gotoAppstore();
    EXPECT_TRUE(opened.empty());
}

// The logout confirmation, with the blocks recording into `answers`.
class PVAlertShowLogout : public PVAlertShowTest {
protected:
    std::vector<std::string> answers;
    Log::Capture log;
    std::shared_ptr<AlertCard> showLogout() {
        PVAlertShow::logoutAlertWithDetermineLogoutBlock(
            [this] {
                answers.push_back("confirm");
                EXPECT_FALSE(log.contains("退出操作")); // the log line follows the block
            },
            [this] { answers.push_back("cancel"); });
        return shownCard();
    }
};

TEST_F(PVAlertShowLogout, RestyledCardAtTheMiddleOfTheScreen) {
    auto card = showLogout();
    ASSERT_TRUE(card);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"logoutView.titleLable.text : 确定要退出吗 ？"});
    EXPECT_EQ(card->titleLabel().text(), "确定要退出吗 ？");
    EXPECT_TRUE(card->messageLabel().isHidden());
    EXPECT_EQ(card->frame(), Rect(47.5, 333.5, 280, 130));
    EXPECT_EQ(card->layer().cornerRadius(), 5);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_EQ(buttonTitles(*card), (std::vector<std::string>{"确定", "取消"}));

    const Button& confirm = *card->buttons()[0];
    const Button& cancel = *card->buttons()[1];
    EXPECT_EQ(confirm.frame(), Rect(30, 71, 100, 44));
    EXPECT_EQ(cancel.frame(), Rect(150, 71, 100, 44));
    EXPECT_TRUE(confirm.backgroundColor().isClose(Color::rgb8(33, 207, 135))); // single-precision components
    EXPECT_EQ(confirm.titleColorForState(ControlState::Normal), Color::white());
    EXPECT_EQ(cancel.backgroundColor(), Color::white());
    EXPECT_EQ(cancel.titleColorForState(ControlState::Normal), Color::black());
    EXPECT_EQ(cancel.layer().borderWidth(), 1);
    EXPECT_EQ(cancel.layer().borderColor(), Color::rgb8(103, 103, 103));
}

TEST_F(PVAlertShowLogout, HalfTheScreenHeightPlacesTheCard) {
    Screen::main().configure({320, 480}, 2);
    auto card = showLogout();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame().minY(), 240);
}

struct LogoutAnswerCase {
    const char* name;
    std::optional<std::string> button; // none: a tap beside the card
    std::vector<std::string> answers;
    std::optional<std::string> logLine;
};

class PVAlertShowLogoutAnswer : public PVAlertShowLogout, public testing::WithParamInterface<LogoutAnswerCase> {};

TEST_P(PVAlertShowLogoutAnswer, EachAnswerClosesAndRunsItsBlockOnce) {
    auto card = showLogout();
    ASSERT_TRUE(card);
    log.clear();
    if (GetParam().button) {
        tapButton(*card, *GetParam().button);
        tapButton(*card, *GetParam().button); // the fading card no longer answers
    } else {
        tap(*window, {10, 10});
    }
    card.reset();
    EXPECT_TRUE(alertGone());
    EXPECT_EQ(answers, GetParam().answers);
    std::vector<std::string> lines;
    if (GetParam().logLine) lines.push_back(*GetParam().logLine);
    EXPECT_EQ(log.lines(), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PVAlertShowLogoutAnswer,
    testing::Values(LogoutAnswerCase{"confirm", "确定", {"confirm"}, "退出操作，这里是加载退出链接(是否做一个已经点击确定的判断)"},
                    LogoutAnswerCase{"cancel", "取消", {"cancel"}, "取消操作就是啥也不做"},
                    LogoutAnswerCase{"beside", std::nullopt, {}, std::nullopt}),
    [](const testing::TestParamInfo<LogoutAnswerCase>& param) { return std::string(param.param.name); });

TEST_F(PVAlertShowTest, LogoutWithoutBlocksStillClosesAndLogs) {
    Log::Capture log;
    PVAlertShow::logoutAlertWithDetermineLogoutBlock({}, {});
    auto card = shownCard();
    ASSERT_TRUE(card);
    tapButton(*card, "确定");
    EXPECT_TRUE(log.contains("退出操作"));
    EXPECT_TRUE(alertGone());
}

// Bad use never crashes: alerts asked for before there is a window are dropped, and with
// them what their buttons hold.
TEST_F(PVAlertShowTest, WithoutAWindowNothingShowsAndNothingIsHeld) {
    window.reset();
    Log::Capture log;
    auto alerts = std::make_shared<PVAlertShow>();
    std::weak_ptr<PVAlertShow> weak = alerts;
    alerts->mustUpdateVersionAlert();
    alerts.reset();
    PVAlertShow::logoutAlertWithDetermineLogoutBlock([] {}, [] {});
    loop.advance(0.3);
    EXPECT_TRUE(weak.expired());
}

} // namespace
