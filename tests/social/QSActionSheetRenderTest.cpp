// The action sheet as painted at 375 points wide: where the icons, their titles, the page
// dots and the buttons stand, read from the pixels.
#include <gtest/gtest.h>

#include "core/categories/ImageQSActionSheet.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "tests/social/QSActionSheetTest.h"

using platform::Color;
using platform::Image;
using platform::RunLoop;

namespace {

// A distinct colour per item, so each icon can be found by its pixels.
Color itemColour(int index) { return Color(0.1 + 0.1 * (index % 8), index < 8 ? 0.2 : 0.8, 0.6); }

// Renders into a 375 × 667 window; every coordinate below is in points from the window's top left,
// the screen's bottom being y = 667.
class QSActionSheetRender : public parvela::test::ActionSheetTest {
protected:
    // Shows a sheet of `count` coloured items over a white screen and paints the window.
    std::shared_ptr<Image> render(int count, bool secondPage = false) {
        // A white screen under the dimming gives exactly white at 0.7 wherever black at 30 %
        // covers it.
        root->view()->setBackgroundColor(Color::white());
        QSActionSheet::Items items;
        for (int i = 0; i < count; ++i) {
            items.push_back(QSActionSheetItem::itemWithImage(ImageQSActionSheet::imageWithColor(itemColour(i), {60, 60}),
                                                             "Item " + std::to_string(i), {}));
        }
        sheet = QSActionSheet::actionSheetWithTitle("Share to", items, "Cancel");
        sheet->show();
        // Lets the sheet's showing run 0.25 s before the window is painted.
        RunLoop::main().advance(0.25);
        // One page is the full 375-point width, so this offset shows the second page.
        if (secondPage) sheet->buttonsScrollView()->setContentOffset({375, 0});
        window->layoutIfNeeded();
        // Scale 1: one pixel per point.
        return platform::Renderer::renderToImage(*window, 1);
    }
    static bool close(const Image& image, int x, int y, const Color& colour) {
        const Color seen = image.pixelAt(x, y);
        // Allows 2.5/255 per channel for rounding; on a miss the failure records the colour found,
        // and false is returned so the caller's message is printed too.
        if (seen.isClose(colour, 2.5 / 255)) return true;
        ADD_FAILURE() << "at " << x << "," << y << ": " << seen.r << " " << seen.g << " " << seen.b << " " << seen.a;
        return false;
    }
    // Whether any pixel of the row segment is darker than `level`.
    static bool anyDarker(const Image& image, int x0, int x1, int y0, int y1, double level) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Color c = image.pixelAt(x, y);
                // Only a pixel darker than the level in all three channels counts, so the 0.9
                // panel and white never match.
                if (c.r < level && c.g < level && c.b < level) return true;
            }
        }
        return false;
    }

    std::shared_ptr<QSActionSheet> sheet;
};

const Color dimmedWhite = Color::white(0.7);
const Color panel = Color::white(0.9);

TEST_F(QSActionSheetRender, ThreeItemsInOneShortRow) {
    const auto image = render(3);
    // A sheet of one row is 227 high, so its panel starts at y = 440.
    const int top = 667 - 227;
    EXPECT_TRUE(close(*image, 100, 100, dimmedWhite)) << "the screen dimmed by black at 30 %";
    EXPECT_TRUE(close(*image, 5, top + 2, panel)) << "the panel's top";
    // Just above the panel a strip shades from 0.765 five points up to 0.825 three points up.
    EXPECT_TRUE(close(*image, 5, top - 3, Color::white(0.825))) << "the shadow strip, halfway from 0.75 to 0.9";
    EXPECT_TRUE(close(*image, 5, top - 5, Color::white(0.765))) << "darker at its top";
    EXPECT_TRUE(close(*image, 5, top - 8, dimmedWhite)) << "above the strip";
    // (375 - 280) / 3 + 60 ≈ 91.67, so the icons start at x = 20, 111 and 203.
    const double pitch = (375 - 280) / 3.0 + 60;
    for (int i = 0; i < 3; ++i) {
        const int x = static_cast<int>(20 + pitch * i);
        // Each icon is 60 square starting at top + 45, so this is its centre.
        EXPECT_TRUE(close(*image, x + 30, top + 30 + 15 + 30, itemColour(i))) << "icon " << i;
        EXPECT_TRUE(close(*image, x + 1, top + 30 + 16, itemColour(i))) << "icon " << i << " top left";
        EXPECT_TRUE(close(*image, x - 2, top + 30 + 45, panel)) << "left of icon " << i;
        // The title band: 77 to 91 below the grid's top at top + 30.
        EXPECT_TRUE(anyDarker(*image, x - 5, x + 65, top + 30 + 77, top + 30 + 91, 0.5)) << "title of item " << i;
    }
    // Where a fourth icon would start, x = 295, this probes x = 325 and finds the panel.
    EXPECT_TRUE(close(*image, 4 + static_cast<int>(20 + pitch * 3) + 26, top + 75, panel)) << "no fourth icon";
    // Where page dots would stand, nothing darker than 0.85.
    EXPECT_FALSE(anyDarker(*image, 0, 375, top + 135, top + 155, 0.85)) << "no page dots for one page";
    // The cancel button: white, full width less 22 on each side, 42 high, its title grey.
    EXPECT_TRUE(close(*image, 23, top + 166, Color::white()));
    EXPECT_TRUE(close(*image, 352, top + 206, Color::white()));
    // Just outside the button's sides, at x = 20 and x = 355.
    EXPECT_TRUE(close(*image, 20, top + 186, panel));
    EXPECT_TRUE(close(*image, 355, top + 186, panel));
    EXPECT_TRUE(close(*image, 187, top + 210, panel)) << "below the button";
    EXPECT_TRUE(anyDarker(*image, 150, 225, top + 175, top + 198, 0.7)) << "the cancel title";
    EXPECT_TRUE(anyDarker(*image, 150, 225, top + 10, top + 30, 0.5)) << "the sheet's title";
}

TEST_F(QSActionSheetRender, FourItemsMakeTheTallGridWithOneRow) {
    const auto image = render(4);
    // Four items give a 312-high sheet even though the second row stays empty.
    const int top = 667 - 312;
    EXPECT_TRUE(close(*image, 5, top + 2, panel));
    EXPECT_TRUE(close(*image, 5, top - 10, dimmedWhite));
    for (int i = 0; i < 4; ++i) {
        const int x = static_cast<int>(20 + ((375 - 280) / 3.0 + 60) * i);
        EXPECT_TRUE(close(*image, x + 30, top + 75, itemColour(i))) << "icon " << i;
    }
    EXPECT_TRUE(close(*image, 50, top + 30 + 85 + 45, panel)) << "the second row is empty";
    // The grid is 190 high here, so the cancel button starts about 250 below the panel's top.
    EXPECT_TRUE(close(*image, 352, top + 30 + 190 + 20 + 10 + 3, Color::white())) << "the cancel button under the tall grid";
}

TEST_F(QSActionSheetRender, NineItemsMakeTwoPagesWithDots) {
    const auto image = render(9);
    // Nine items: two rows of four per page, eight to a page, and a 317-high sheet.
    const int top = 667 - 317;
    const double pitch = (375 - 280) / 3.0 + 60;
    for (int i = 0; i < 8; ++i) {
        // Item i is in column i % 4 and row i / 4, the rows 85 apart.
        const int x = static_cast<int>(20 + pitch * (i % 4)), y = top + 30 + 15 + 85 * (i / 4);
        EXPECT_TRUE(close(*image, x + 30, y + 30, itemColour(i))) << "icon " << i;
        EXPECT_TRUE(anyDarker(*image, x - 5, x + 65, y + 62, y + 76, 0.5)) << "title of item " << i;
    }
    // The dots: two, the current one darker, centred in the control under the grid.
    const auto indicators = sheet->pageControl()->indicators();
    ASSERT_EQ(indicators.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto centre = sheet->pageControl()->convertPointToView(
            {indicators[i].frame.midX(), indicators[i].frame.midY()}, window.get());
        // The current page's dot is gray, the other light gray.
        EXPECT_TRUE(close(*image, static_cast<int>(centre.x), static_cast<int>(centre.y), i == 0 ? Color::gray() : Color::lightGray()))
            << "dot " << i;
        EXPECT_GT(centre.y, top + 220);
        EXPECT_LT(centre.y, top + 240);
    }
    // The dots end above top + 255, where the button's white begins.
    EXPECT_TRUE(close(*image, 30, top + 255 + 5, Color::white())) << "the cancel button 5 below the dots";
    EXPECT_TRUE(close(*image, 30, top + 252, panel));

    // Paints a new sheet scrolled to its second page, replacing the member.
    const auto second = render(9, true);
    // x = 50 is the centre of the first slot, 20 + 30.
    EXPECT_TRUE(close(*second, 50, top + 75, itemColour(8))) << "the ninth icon first on the second page";
    EXPECT_TRUE(close(*second, 50 + static_cast<int>(pitch), top + 75, panel)) << "alone on it";
}

} // namespace
