#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/categories/AlertCardCommon.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

using AlertCardCommon::buttonTitleColorWithBtn;
using AlertCardCommon::cancleButtonWithBorder;

constexpr Color grey676767 = Color::rgb8(0x67, 0x67, 0x67);

bool isOutlined(const Button& button) {
    return button.layer().borderWidth() == 1 && button.layer().borderColor() == grey676767 &&
           button.backgroundColor() == Color::white();
}

struct CancelRestyleCase {
    const char* name;
    unsigned long style;
    const char* lastTitle;
    bool restyled;
    std::optional<std::string> logLine;
};

class AlertCardCancelRestyle : public testing::TestWithParam<CancelRestyleCase> {};

TEST_P(AlertCardCancelRestyle, OnlyStyleOneOnALastButtonTitledCancelRestyles) {
    const auto& param = GetParam();
    auto card = std::make_shared<AlertCard>("title", std::nullopt);
    card->addAction(AlertAction::make("取消", AlertActionStyle::Cancel));
    card->addAction(AlertAction::make(param.lastTitle, AlertActionStyle::Cancel));
    Log::Capture log;
    cancleButtonWithBorder(*card, param.style, Color::black());

    const Button& last = *card->buttons().back();
    EXPECT_EQ(isOutlined(last), param.restyled);
    EXPECT_EQ(last.titleColorForState(ControlState::Normal), param.restyled ? Color::black() : Color::white());
    EXPECT_FALSE(isOutlined(*card->buttons().front())); // never any other button
    if (param.logLine) EXPECT_EQ(log.lines(), std::vector<std::string>{*param.logLine});
    else EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlertCardCancelRestyle,
    testing::Values(CancelRestyleCase{"cancel_titled", 1, "取消", true, std::nullopt},
                    CancelRestyleCase{"other_title", 1, "取消 ", false, std::nullopt},
                    CancelRestyleCase{"default_style_logs", 0, "取消", false, "默认"},
                    CancelRestyleCase{"destructive_style_logs", 2, "取消", false, "确认"},
                    CancelRestyleCase{"unknown_style", 3, "取消", false, std::nullopt}),
    [](const testing::TestParamInfo<CancelRestyleCase>& param) { return std::string(param.param.name); });

TEST(AlertCardCancelRestyle, CardWithoutButtonsIsLeftAlone) {
    auto card = std::make_shared<AlertCard>("title", std::nullopt);
    cancleButtonWithBorder(*card, 1, Color::black());
    EXPECT_TRUE(card->buttons().empty());
}

struct OutlineCase {
    const char* name;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    Color titleColor;
};

class AlertCardOutline : public testing::TestWithParam<OutlineCase> {};

TEST_P(AlertCardOutline, TitleTakesTheBackgroundArgumentAndTheOutlineIsFixed) {
    auto card = std::make_shared<AlertCard>("title", std::nullopt);
    card->addAction(AlertAction::make("ok", AlertActionStyle::Default));
    Button& button = *card->buttons()[0];
    buttonTitleColorWithBtn(*card, button, GetParam().color, 3, "ff0000", GetParam().backgroundColor);
    EXPECT_TRUE(isOutlined(button));
    EXPECT_EQ(button.titleColorForState(ControlState::Normal), GetParam().titleColor);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlertCardOutline,
                         testing::Values(OutlineCase{"both", Color::red(), Color::blue(), Color::blue()},
                                         OutlineCase{"no_colour", std::nullopt, Color::blue(), Color::white()},
                                         OutlineCase{"no_background", Color::red(), std::nullopt, Color::white()}),
                         [](const testing::TestParamInfo<OutlineCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace platform
