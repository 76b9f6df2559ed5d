/*
 * Checks that, after AlertViewCards::install, showing an AlertView places an alert card in the key
 * window. The card's buttons follow the alert's titles, cancel title first. Tapping one calls the
 * alert's click handler with that index and takes both the alert and the card away. Dismissing the
 * alert in code removes the card as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/desktop/AlertViewCards.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TouchInput.h"
#include "tests/support/AlertCards.h"

using namespace platform;

namespace {

// The simple alert has no view of its own: on the desktop it is drawn as an alert card.
class AlertViewCardsTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        AlertViewCards::install();
    }
    void TearDown() override {
        // Clearing the observer and dismissing every alert keeps a card from one test out of the
        // next.
        AlertView::setVisibilityObserver(nullptr);
        AlertView::dismissAll();
    }
    void tapButton(AlertCard& card, std::size_t index) {
        auto& button = *card.buttons().at(index);
        // Converting to a nil view gives window coordinates, so the tap lands on the button's
        // centre as drawn.
        tap(*window, button.convertRectToView(button.bounds(), nullptr).center());
        RunLoop::main().advance(0.5);
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 375, 667});
};

TEST_F(AlertViewCardsTest, ShownAlertIsACardWhoseButtonsAreTheAlertsButtons) {
    std::vector<int> clicked;
    auto alert = std::make_shared<AlertView>("登录失败", "请先安装微信", "确定", std::vector<std::string>{"重试"});
    alert->setClickHandler([&](AlertView&, int index) { clicked.push_back(index); });
    alert->show();
    RunLoop::main().advance(0.5);
    auto card = parvela::test::topAlertCard(*window);
    ASSERT_TRUE(card);
    // The cancel title comes first, so index 1 is "重试".
    EXPECT_EQ(parvela::test::buttonTitles(*card), (std::vector<std::string>{"确定", "重试"}));

    tapButton(*card, 1);
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(parvela::test::topAlertCard(*window));
}

TEST_F(AlertViewCardsTest, AlertDismissedInCodeTakesItsCardAway) {
    auto alert = std::make_shared<AlertView>("Title", std::nullopt, "OK");
    alert->show();
    RunLoop::main().advance(0.5);
    ASSERT_TRUE(parvela::test::topAlertCard(*window));
    alert->dismiss();
    RunLoop::main().advance(0.5);
    EXPECT_FALSE(parvela::test::topAlertCard(*window));
}

} // namespace
