/*
 * Checks font lookup by face name, and the text measuring and label sizing built on it.
 * TextLayout::sizeOfText measures a string in a font, either on one line or wrapped to a width,
 * and the label tests read Label's sizeThatFits and displayedFont against those measurements. The
 * label tests change text, line count, font and scale settings one after another, so each check
 * depends on the state the earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/drawing/TextLayout.h"
#include "platform/ui/views/Label.h"

namespace platform {
namespace {

TEST(Font, NamedFacesMapOntoInstalledWeights) {
    EXPECT_EQ(Font::named("HelveticaNeue-Bold", 18)->weight(), Font::Weight::Bold);
    EXPECT_EQ(Font::named("HelveticaNeue-Light", 12)->weight(), Font::Weight::Light);
    EXPECT_EQ(Font::named("HelveticaNeue", 15)->weight(), Font::Weight::Regular);
    EXPECT_EQ(Font::named("Helvetica", 15)->pointSize(), 15);
    // An unknown face name gives an empty result rather than a fallback font, which the test reads
    // through its boolean conversion.
    EXPECT_FALSE(Font::named("NoSuchFace", 15));
    EXPECT_EQ(Font::boldSystemFont(18).weight(), Font::Weight::Bold);
}

TEST(Font, MeasurementGrowsWithTextAndSize) {
    Font font = Font::systemFont(15);
    double previous = 0;
    // Each string extends the one before, so widths must rise strictly; the string is streamed
    // into the failure message to name the step that did not.
    for (const std::string text : {"a", "ab", "abc", "abc def", "abc def ghi"}) {
        double width = TextLayout::sizeOfText(font, text).width;
        EXPECT_GT(width, previous) << text;
        previous = width;
    }
    // Empty text measures exactly zero wide.
    EXPECT_EQ(TextLayout::sizeOfText(font, "").width, 0);
    EXPECT_GT(TextLayout::sizeOfText(font.withSize(30), "abc").width, TextLayout::sizeOfText(font, "abc").width);
    EXPECT_GT(TextLayout::sizeOfText(Font::boldSystemFont(15), "abc def").width, TextLayout::sizeOfText(font, "abc def").width);
    // Roughly a line of the font's size.
    EXPECT_GT(TextLayout::lineHeight(font), 15);
    EXPECT_LT(TextLayout::lineHeight(font), 25);
}

TEST(Font, WrappingInAWidthAddsLines) {
    Font font = Font::systemFont(15);
    std::string text = "one two three four five six seven eight nine ten";
    Size single = TextLayout::sizeOfText(font, text);
    Size wrapped = TextLayout::sizeOfText(font, text, 100);
    EXPECT_LE(wrapped.width, 100);
    // Ten words in 100 points need at least three lines; the one point of slack allows for
    // rounding of the line heights.
    EXPECT_GE(wrapped.height, 3 * single.height - 1);
    // This string has no spaces and is narrower than 1000 points, so a wide limit must leave its
    // size exactly as measured on one line.
    EXPECT_EQ(TextLayout::sizeOfText(font, "中文的文字", 1000), TextLayout::sizeOfText(font, "中文的文字"));
}

TEST(Label, FitsItsTextAndWrapsOnlyWithMoreLines) {
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    label->setText("网络似乎不太好。 Please check the network connection now");
    Size oneLine = label->sizeThatFits({100, 0});
    // With the default single line, the width limit passed to sizeThatFits does not narrow the
    // result.
    EXPECT_GT(oneLine.width, 100); // one line keeps its natural width
    label->setNumberOfLines(0);
    Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, oneLine.height * 2);
    // A limit of two lines must cut the height below the unlimited wrap, yet still give more than
    // one line.
    label->setNumberOfLines(2);
    Size twoLines = label->sizeThatFits({100, 0});
    EXPECT_LT(twoLines.height, wrapped.height);
    EXPECT_GT(twoLines.height, oneLine.height);
}

TEST(Label, ShrinksTheFontToFitButNotBelowTheMinimumScale) {
    auto label = std::make_shared<Label>(Rect{0, 0, 70, 14});
    label->setFont(Font::systemFont(12));
    label->setText("Short");
    label->setAdjustsFontSizeToFitWidth(true);
    // Short text already fits in 70 points, so the font keeps its 12 points.
    EXPECT_EQ(label->displayedFont().pointSize(), 12);

    label->setText("A much longer title");
    double shrunk = label->displayedFont().pointSize();
    EXPECT_LT(shrunk, 12);
    EXPECT_LE(TextLayout::sizeOfText(label->displayedFont(), "A much longer title").width, 70);
    // Together with the check above, this pins the displayed size to within 0.1 of the largest
    // size that still fits in 70 points.
    EXPECT_GT(TextLayout::sizeOfText(label->displayedFont().withSize(shrunk + 0.1), "A much longer title").width, 70);

    label->setMinimumScaleFactor(0.9);
    // The fitting size lies below 12 × 0.9 = 10.8, so the floor wins and the font stops at exactly
    // 10.8.
    EXPECT_NEAR(label->displayedFont().pointSize(), 10.8, 1e-9);
}

TEST(Label, AttributedTextReplacesPlainTextAndKeepsItsRuns) {
    auto label = std::make_shared<Label>();
    EXPECT_FALSE(label->text());
    EXPECT_FALSE(label->attributedText());
    label->setText("plain");
    EXPECT_EQ(label->attributedText()->string(), "plain");
    // Attributed text made from plain text carries the label's font in its first run.
    EXPECT_EQ(label->attributedText()->runs().front().attributes.font, label->font());

    ParagraphStyle centred{2, TextAlignment::Center, LineBreakMode::WordWrap};
    AttributedString text("网络似乎不太好。", {Font::boldSystemFont(18), Color::rgb8(85, 85, 85), std::nullopt});
    // This run leaves the font unset and brings the paragraph style, which the combined string is
    // then expected to report.
    text.append(AttributedString("\n请检查您的网络连接。", {std::nullopt, Color::rgb8(125, 127, 127), centred}));
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), text.string());
    ASSERT_EQ(label->attributedText()->runs().size(), 2u);
    EXPECT_EQ(label->attributedText()->paragraphStyle(), centred);
    EXPECT_EQ(label->attributedText()->attributesAt(text.string().size() - 1).foregroundColor, Color::rgb8(125, 127, 127));
    label->setNumberOfLines(0);
    // With wrapping on, the 18-point bold line plus the second line must be more than 10 points
    // taller than one bold line.
    EXPECT_GT(label->sizeThatFits({300, 0}).height, TextLayout::lineHeight(Font::boldSystemFont(18)) + 10);
}

} // namespace
} // namespace platform
