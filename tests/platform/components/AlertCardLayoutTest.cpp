/*
 * Checks how an AlertCard lays out its title, message and buttons, and how tall it grows. Cards
 * are either laid out inside a fixed frame or shown in a 375 x 667 view after the main run loop
 * has played the 0.3 second show animation. Two helpers build a card with a given number of
 * default buttons and read back the button frames. Parameterised suites cover button counts,
 * spacing and inset, and messages taller than the window. Further tests pin text cutting, the
 * default colours and fonts, and how the destructive colour reaches buttons.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/components/AlertCard.h"
#include "platform/ui/drawing/TextLayout.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TextPieces.h"

namespace platform {
namespace {

// Builds a card titled "title" with count default-style buttons titled "button". Passing
// std::nullopt gives a card without a message, which the layout tests use to show that a missing
// message takes no room.
std::shared_ptr<AlertCard> cardWithButtons(std::size_t count, std::optional<std::string> message = "message") {
    auto card = std::make_shared<AlertCard>("title", std::move(message));
    for (std::size_t i = 0; i < count; ++i) card->addAction(AlertAction::make("button", AlertActionStyle::Default));
    return card;
}

// Collects the button frames in the order the card lists its buttons. The cases below expect that
// order left to right in a row and top to bottom in a stack.
std::vector<Rect> buttonFrames(const AlertCard& card) {
    std::vector<Rect> frames;
    for (const auto& button : card.buttons()) frames.push_back(button->frame());
    return frames;
}

// One layout case. A negative spacing or inset leaves the card's default in place, and frames
// holds the expected button frames in the card's own coordinates.
struct ButtonLayoutCase {
    const char* name;
    std::size_t count;
    double spacing;
    double inset;
    std::vector<Rect> frames;
};

class AlertCardButtonLayout : public testing::TestWithParam<ButtonLayoutCase> {};

// A card 280 x 300: the buttons stand on its bottom, 15 above the edge.
TEST_P(AlertCardButtonLayout, ButtonsFillARowOrStandInAStack) {
    const auto& param = GetParam();
    auto card = cardWithButtons(param.count);
    card->setFrame({0, 0, 280, 300});
    // Only non-negative values are set, so the -1 cases measure the defaults: an inset of 15 and a
    // gap of 6, since (280 - 30 - 6) / 2 = 122 per button.
    if (param.spacing >= 0) card->setButtonSpacing(param.spacing);
    if (param.inset >= 0) card->setButtonInset(param.inset);
    // Lays the card out at once rather than waiting for the run loop, so the frames can be read
    // straight away.
    card->layoutIfNeeded();
    EXPECT_EQ(buttonFrames(*card), param.frames);
}

// The bottom button always sits at y 241, so its bottom at 285 stays 15 above 300 whatever the
// inset. One or two buttons share a row and three or more stack. With inset 30 and spacing 20, two
// buttons are (280 - 60 - 20) / 2 = 100 wide, at x 30 and 150. Three buttons with inset 40 and
// spacing 10 are 200 wide and step up by 44 + 10, giving y 241, 187 and 133.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertCardButtonLayout,
    testing::Values(
        ButtonLayoutCase{"one_fills_the_row", 1, -1, -1, {{15, 241, 250, 44}}},
        ButtonLayoutCase{"two_share_the_row", 2, -1, -1, {{15, 241, 122, 44}, {143, 241, 122, 44}}},
        ButtonLayoutCase{"three_stack", 3, -1, -1, {{15, 141, 250, 44}, {15, 191, 250, 44}, {15, 241, 250, 44}}},
        ButtonLayoutCase{"four_stack",
                         4,
                         -1,
                         -1,
                         {{15, 91, 250, 44}, {15, 141, 250, 44}, {15, 191, 250, 44}, {15, 241, 250, 44}}},
        ButtonLayoutCase{"two_spaced_and_inset", 2, 20, 30, {{30, 241, 100, 44}, {150, 241, 100, 44}}},
        ButtonLayoutCase{"three_spaced_and_inset",
                         3,
                         10,
                         40,
                         {{40, 133, 200, 44}, {40, 187, 200, 44}, {40, 241, 200, 44}}}),
    [](const testing::TestParamInfo<ButtonLayoutCase>& param) { return std::string(param.param.name); });

// Shown at offset 200, the card keeps its top at 200 and is centred across at x (375 - 280) / 2 =
// 47.5. Inside it, the title starts 20 from the top, the message 8 below the title, the button 20
// below the message, and the card ends 15 below the button.
TEST(AlertCardLayout, TextHangsFromTheTopAndTheCardIsAsHighAsItsContent) {
    auto card = cardWithButtons(1, "A message long enough to need more than one line on a card two hundred and "
                                   "eighty points wide, and then some more words to be sure.");
    auto window = std::make_shared<View>(Rect{0, 0, 375, 667});
    card->show(*window, 200, AlertBackgroundTap::Ignored);
    // Runs past the end of the 0.3 second show animation so the frames read below are final.
    RunLoop::main().advance(0.3);

    Rect title = card->titleLabel().frame();
    Rect message = card->messageLabel().frame();
    Rect button = card->buttons()[0]->frame();
    EXPECT_EQ(title.minY(), 20);
    EXPECT_EQ(title.minX(), 15);
    EXPECT_EQ(title.width(), 250);
    EXPECT_GT(title.height(), 0);
    EXPECT_EQ(message.minY(), title.maxY() + 8);
    EXPECT_EQ(message.width(), 250);
    // More than one and a half line heights shows the message wrapped onto at least two lines.
    EXPECT_GT(message.height(), 1.5 * TextLayout::lineHeight(card->messageLabel().font())); // wrapped
    EXPECT_EQ(button.minY(), message.maxY() + 20);
    EXPECT_EQ(card->frame(), Rect(47.5, 200, 280, button.maxY() + 15));
}

// With no message, the button moves up to 20 below the title. Offset 0 centres the card both ways:
// 375 / 2 = 187.5 and 667 / 2 = 333.5.
TEST(AlertCardLayout, MissingMessageTakesNoRoom) {
    auto card = cardWithButtons(1, std::nullopt);
    auto window = std::make_shared<View>(Rect{0, 0, 375, 667});
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(card->messageLabel().isHidden());
    EXPECT_EQ(card->buttons()[0]->frame().minY(), card->titleLabel().frame().maxY() + 20);
    // No top offset: centred both ways.
    EXPECT_EQ(card->frame().midX(), 187.5);
    EXPECT_EQ(card->frame().midY(), 333.5);
}

// A frame set before showing keeps its 280 x 130 size, and its top goes to the offset 333.5. The
// buttons take the same inset 30 and spacing 20 widths as the case above, at y 130 - 15 - 44 = 71.
TEST(AlertCardLayout, CardGivenASizeKeepsItAndStandsAtTheOffset) {
    auto card = cardWithButtons(2, std::nullopt);
    card->setFrame({0, 0, 280, 130});
    card->setButtonSpacing(20);
    card->setButtonInset(30);
    auto window = std::make_shared<View>(Rect{0, 0, 375, 667});
    card->show(*window, 333.5, AlertBackgroundTap::Dismisses);
    RunLoop::main().advance(0.3);
    EXPECT_EQ(card->frame(), Rect(47.5, 333.5, 280, 130));
    EXPECT_EQ(buttonFrames(*card), (std::vector<Rect>{{30, 71, 100, 44}, {150, 71, 100, 44}}));
}

using parvela::test::repeated;

// Update messages within the 2000-byte bound that stand taller than the window.
struct TallMessageCase {
    const char* name;
    std::string message;
};

class AlertCardTallMessage : public testing::TestWithParam<TallMessageCase> {};

// Each message is taller than the 667 window. The card must stay inside the window with both
// buttons whole, and the text scroll view must end above the first button. Its content must be
// taller than its bounds and reach the message's bottom, so the rest can be scrolled to.
TEST_P(AlertCardTallMessage, TheCardFitsTheWindowWithItsButtonsAndTheTextScrolls) {
    auto card = cardWithButtons(2, GetParam().message);
    auto window = std::make_shared<View>(Rect{0, 0, 375, 667});
    card->show(*window, 200, AlertBackgroundTap::Ignored);
    RunLoop::main().advance(0.3);

    Rect frame = card->frame();
    EXPECT_GE(frame.minY(), 0);
    EXPECT_LE(frame.maxY(), 667);
    for (const auto& button : card->buttons()) EXPECT_LE(frame.minY() + button->frame().maxY(), 667);
    const ScrollView& text = card->textScrollView();
    EXPECT_LE(text.frame().maxY(), card->buttons()[0]->frame().minY());
    EXPECT_GT(text.contentSize().height, text.bounds().height());
    EXPECT_GE(text.contentSize().height, card->messageLabel().frame().maxY());
}

// OverTheBound is far larger than the byte bound and must fit the window just as the two messages
// within the bound do.
INSTANTIATE_TEST_SUITE_P(
    Messages, AlertCardTallMessage,
    testing::Values(TallMessageCase{"CjkCharacters", repeated("更", 666)},
                    TallMessageCase{"LineBreaks", repeated("\n", 500)},
                    TallMessageCase{"OverTheBound", repeated("更新", 200000)}),
    [](const testing::TestParamInfo<TallMessageCase>& param) { return std::string(param.param.name); });

// The window is resized while the card shows: it is fitted again each time, growing back
// to its whole text when there is room and keeping its buttons in the window when not.
TEST(AlertCardLayout, AResizedWindowFitsTheCardAgain) {
    auto card = cardWithButtons(2, repeated("更", 666));
    // The height the card needs for its width when nothing limits it, measured before it is shown;
    // each fitted height below is compared with it.
    const double wholeHeight = card->sizeThatFits({card->bounds().width(), 0}).height;
    auto window = std::make_shared<View>(Rect{0, 0, 375, 667});
    card->show(*window, 0, AlertBackgroundTap::Ignored);
    RunLoop::main().advance(0.3);
    // The text is taller than the window, so at first the card takes the whole 667.
    ASSERT_EQ(card->frame().height(), 667);

    // Three window heights in turn: one with 400 to spare, where the card grows back to
    // wholeHeight; 300, where it shrinks to the window; and 667 again. The card stays centred each
    // time because it was shown at offset 0.
    for (double height : {wholeHeight + 400, 300.0, 667.0}) {
        window->setFrame({0, 0, 375, height});
        // Lays the window out at once so the card is refitted before its frame is read.
        window->layoutIfNeeded();
        Rect frame = card->frame();
        EXPECT_EQ(frame.height(), std::min(wholeHeight, height)) << "window height " << height;
        EXPECT_EQ(frame.midY(), height / 2) << "window height " << height;
        EXPECT_EQ(frame.midX(), 375.0 / 2);
        for (const auto& button : card->buttons()) EXPECT_LE(frame.minY() + button->frame().maxY(), height);
    }
}

// A 1 MiB title and message are each cut to their first maximumTextBytes bytes with "..."
// appended, while short text is kept unchanged with no ellipsis.
TEST(AlertCardLayout, TextIsCutToItsBound) {
    const std::string megabyte(1024 * 1024, 'x');
    AlertCard card(megabyte, megabyte);
    for (const Label* label : {&card.titleLabel(), &card.messageLabel()}) {
        ASSERT_TRUE(label->text());
        EXPECT_EQ(*label->text(), megabyte.substr(0, AlertCard::maximumTextBytes) + "...");
    }
    AlertCard small("title", "message");
    EXPECT_EQ(small.messageLabel().text(), "message");
}

// One action of each style gives three buttons. The backgrounds list gives the expected colour for
// each style in the order the actions were added: Default, Cancel, Destructive.
TEST(AlertCardLayout, DefaultLook) {
    auto card = std::make_shared<AlertCard>("title", "message");
    card->addAction(AlertAction::make("a", AlertActionStyle::Default));
    card->addAction(AlertAction::make("b", AlertActionStyle::Cancel));
    card->addAction(AlertAction::make("c", AlertActionStyle::Destructive));

    EXPECT_EQ(card->frame().width(), 280);
    EXPECT_EQ(card->backgroundColor(), Color::white());
    EXPECT_EQ(card->layer().cornerRadius(), 0);
    for (Label* label : {&card->titleLabel(), &card->messageLabel()}) {
        EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
        EXPECT_EQ(label->textColor(), Color::white(0.2));
    }
    EXPECT_EQ(card->titleLabel().font(), *Font::named("HelveticaNeue-Bold", 18));
    EXPECT_EQ(card->messageLabel().font(), *Font::named("HelveticaNeue", 15));
    EXPECT_EQ(card->messageLabel().numberOfLines(), 0);

    const std::vector<Color> backgrounds{Color::rgb8(52, 152, 219), Color::rgb8(127, 140, 141), Color::rgb8(231, 76, 60)};
    ASSERT_EQ(card->buttons().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Button& button = *card->buttons()[i];
        EXPECT_EQ(button.backgroundColor(), backgrounds[i]) << i;
        EXPECT_EQ(button.titleColorForState(ControlState::Normal), Color::white());
        EXPECT_EQ(button.titleLabel().font(), *Font::named("HelveticaNeue", 18));
        EXPECT_EQ(button.layer().cornerRadius(), 4);
    }
    EXPECT_EQ(card->buttons()[2]->titleForState(ControlState::Normal), "c"); // last added, last button
}

// setDestructiveColor recolours the destructive button already added and is also used for one
// added later. The cancel button keeps the same style colour that DefaultLook expects.
TEST(AlertCardLayout, DestructiveColourReachesButtonsAddedBeforeAndAfter) {
    const Color green = Color::rgb8(33, 207, 135);
    auto card = std::make_shared<AlertCard>("title", std::nullopt);
    card->addAction(AlertAction::make("before", AlertActionStyle::Destructive));
    card->setDestructiveColor(green);
    card->addAction(AlertAction::make("after", AlertActionStyle::Destructive));
    card->addAction(AlertAction::make("cancel", AlertActionStyle::Cancel));
    EXPECT_EQ(card->buttons()[0]->backgroundColor(), green);
    EXPECT_EQ(card->buttons()[1]->backgroundColor(), green);
    EXPECT_EQ(card->buttons()[2]->backgroundColor(), Color::rgb8(127, 140, 141));
}

} // namespace
} // namespace platform
