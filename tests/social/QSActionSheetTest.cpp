/*
 * Tests an action sheet that shows a title, a paged grid of item icons with labels, an optional
 * destructive button and a cancel button in a panel that slides up over a dimmed area. Each test
 * builds a sheet with the fixture's helpers, shows it, and moves time forward with
 * RunLoop::main().advance so that animations end before frames and states are checked. The
 * expected numbers assume the fixture's 375 × 667 window unless a test sets up another screen. The
 * item defaults and the solid-colour image helper are also checked.
 */
#include "tests/social/QSActionSheetTest.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "core/categories/ImageQSActionSheet.h"
#include "platform/ui/views/TouchInput.h"

using parvela::test::ActionSheetTest;
using platform::Rect;
using platform::RunLoop;

namespace {

// Each of the four components is compared within 1e-9, and `what` is attached to each failure so
// that a failing row of a table names itself.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

// The n-th item's button and label among the grid's subviews.
std::shared_ptr<platform::View> gridView(const QSActionSheet& sheet, std::size_t index, bool label) {
    // The grid's subviews are taken to alternate button and label per item, so item i's button is
    // subview 2i and its label 2i+1; for example, item 3's label is subview 7. at() throws when
    // the index is past the end.
    return sheet.buttonsScrollView()->subviews().at(index * 2 + (label ? 1 : 0));
}

class QSActionSheetTest : public ActionSheetTest {};

// The rows show the rules. A scroll view 105 high holds one row of up to three items, and one 190
// high holds two rows, so a row is 85 high. The page control sits where the scroll view ends (30 +
// 190 = 220). Dots appear, and push the buttons down by 5, only once there are two pages at eight
// items a page (17 items give 3 pages). A destructive button adds 42 above the cancel button. The
// panel is cancelY + 42 + 20; for example, 165 + 62 = 227.
TEST_F(QSActionSheetTest, TheVerticalLayoutByItemCountAndDestructiveButton) {
    struct Case {
        int items;
        bool destructive;
        double scrollHeight, pageControlY, cancelY, panelHeight;
        bool dotsShown;
        int pages;
    };
    // 667 high, 375 wide: the window's size.
    const Case cases[] = {
        {0, false, 105, 135, 165, 227, false, 0}, {2, false, 105, 135, 165, 227, false, 1},
        {3, false, 105, 135, 165, 227, false, 1}, {2, true, 105, 135, 207, 269, false, 1},
        {4, false, 190, 220, 250, 312, false, 1}, {8, false, 190, 220, 250, 312, false, 1},
        {9, false, 190, 220, 255, 317, true, 2},  {9, true, 190, 220, 297, 359, true, 2},
        {17, false, 190, 220, 255, 317, true, 3},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.items) + (c.destructive ? " with destructive" : "");
        auto sheet = QSActionSheet::actionSheetWithTitle("Share to", makeItems(c.items), "Cancel");
        if (c.destructive) sheet->setDestructiveButtonWithTitle("Delete", {});
        sheet->show();
        expectRect(sheet->buttonsScrollView()->frame(), {0, 30, 375, c.scrollHeight}, what);
        expectRect(sheet->pageControl()->frame(), {0, c.pageControlY, 375, 20}, what);
        EXPECT_EQ(sheet->pageControl()->isHidden(), !c.dotsShown) << what;
        EXPECT_EQ(sheet->pageControl()->numberOfPages(), c.pages) << what;
        expectRect(sheet->cancelButton()->frame(), {22, c.cancelY, 331, 42}, what);
        if (c.destructive) {
            // For 9 items with a destructive button this gives 220 + 20 + 5 = 245. The cancel
            // button then sits at 297, 52 lower.
            expectRect(sheet->destructiveButton()->frame(), {22, c.pageControlY + 20 + (c.dotsShown ? 5 : 0), 331, 42}, what);
        } else {
            EXPECT_FALSE(sheet->destructiveButton()) << what;
        }
        EXPECT_EQ(sheet->contentView()->frame().height(), c.panelHeight) << what;
        EXPECT_EQ(sheet->buttonsScrollView()->contentSize().width, 375.0 * c.pages) << what;
        // After 0.2 s the slide-in has ended with the panel's bottom at the window's bottom, for
        // example 667 − 227 = 440.
        RunLoop::main().advance(0.2);
        EXPECT_EQ(sheet->contentView()->frame().y(), 667 - c.panelHeight) << what;
        // The dismissal and 0.3 s let each case's sheet leave before the next case is built.
        sheet->dismiss();
        RunLoop::main().advance(0.3);
    }
}

// Columns are `pitch` apart, with pitch = (width − 280) / 3 + 60. At 375 wide that is 91.67, so
// column 3 starts at 20 + 275 = 295 and ends at 355, which is 20 from the edge. At 320 wide it is
// 73.33. Item 8 is the first on page 1, so it starts a full width further right. Each label is 5
// wider on either side than its icon and sits 2 below it (60 + 2 = 62).
TEST_F(QSActionSheetTest, TheGridPitchAndPagesAtTwoWidths) {
    for (const double width : {320.0, 375.0}) {
        // The screen is configured before makeWindow, so the new window, and the sheet in it, take
        // the new width. The fixture's 667-high window is replaced.
        platform::Screen::main().configure({width, 568}, 2);
        makeWindow();
        auto sheet = showSheet(9);
        const double pitch = (width - 280) / 3 + 60;
        for (std::size_t i = 0; i < 9; ++i) {
            const double page = static_cast<double>(i / 8), column = static_cast<double>(i % 4);
            const double row = static_cast<double>((i % 8) / 4);
            const double x = width * page + 20 + pitch * column, y = 85 * row + 15;
            const std::string what = std::to_string(width) + " item " + std::to_string(i);
            expectRect(gridView(*sheet, i, false)->frame(), {x, y, 60, 60}, what);
            expectRect(gridView(*sheet, i, true)->frame(), {x - 5, y + 62, 70, 14}, what);
        }
        // The fourth column's right edge is always 20 from the grid's.
        EXPECT_NEAR(gridView(*sheet, 3, false)->frame().maxX(), width - 20, 1e-9);
        EXPECT_EQ(gridView(*sheet, 8, false)->frame().origin, (platform::Point{width + 20, 15}));
        // Takes this width's sheet off before the loop builds the next window.
        sheet->removeFromSuperview();
    }
}

// The button's tag is the item's index in the list. The label takes the item's own title colour,
// here red, which is set after the item was made.
TEST_F(QSActionSheetTest, ItemsCarryTheirTitlesImagesAndTags) {
    auto items = makeItems(2);
    items[1]->setTitleColor(platform::Color::red());
    auto sheet = QSActionSheet::actionSheetWithTitle("Share to", items, "Cancel");
    sheet->show();
    auto button = std::dynamic_pointer_cast<platform::Button>(gridView(*sheet, 1, false));
    auto label = std::dynamic_pointer_cast<platform::Label>(gridView(*sheet, 1, true));
    ASSERT_TRUE(button && label);
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(button->accessibilityLabel(), "item 1");
    EXPECT_EQ(label->text(), "item 1");
    EXPECT_EQ(label->textColor(), platform::Color::red());
    EXPECT_EQ(label->font().pointSize(), 12);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_FALSE(label->isAccessibilityElement());
    EXPECT_EQ(sheet->titleLabel()->text(), "Share to");
    EXPECT_EQ(sheet->cancelButton()->titleForState(platform::ControlState::Normal), "Cancel");
}

// Showing attaches the sheet to the view of the topmost presented controller, not to the root.
// That view keeps the sheet alive after the test's own pointer goes out of scope, which is why the
// weak pointer still locks.
TEST_F(QSActionSheetTest, ItSlidesInOverTheTopPresentedScreenAndOutAfterATap) {
    auto presented = platform::ViewController::make<platform::ViewController>();
    root->presentViewController(presented, false);
    std::weak_ptr<QSActionSheet> weak;
    {
        auto sheet = showSheet(2);
        weak = sheet;
    }
    auto sheet = weak.lock();
    ASSERT_TRUE(sheet) << "the reference view holds the shown sheet";
    EXPECT_EQ(sheet->superview(), presented->view().get());
    EXPECT_EQ(sheet->referView(), presented->view());
    EXPECT_EQ(presented->view()->subviews().back(), sheet);
    EXPECT_TRUE(sheet->isShowing());
    // Right after show(), and before any time passes, the mask is clear and the panel waits just
    // below the window, at y = 667.
    EXPECT_EQ(sheet->maskView()->alpha(), 0);
    EXPECT_EQ(sheet->contentView()->frame().y(), 667);

    RunLoop::main().advance(0.1);
    EXPECT_GT(sheet->contentView()->frame().y(), 667 - 227);
    EXPECT_LT(sheet->contentView()->frame().y(), 667);
    RunLoop::main().advance(0.1);
    EXPECT_EQ(sheet->contentView()->frame().y(), 667 - 227);
    EXPECT_EQ(sheet->maskView()->alpha(), 1);

    // A tap on the second icon: its handler runs at once, then the panel slides out.
    const platform::Point icon = gridView(*sheet, 1, false)->convertPointToView({30, 30}, window.get());
    // The item's handler runs inside the tap. The sheet still counts as showing while it slides
    // out, and after 0.25 s in all it has left its superview.
    platform::tap(*window, icon);
    EXPECT_EQ(tapped, std::vector<std::string>{"item 1"});
    EXPECT_TRUE(sheet->isShowing());
    RunLoop::main().advance(0.1);
    EXPECT_GT(sheet->contentView()->frame().y(), 667 - 227);
    EXPECT_TRUE(sheet->superview());
    RunLoop::main().advance(0.15);
    EXPECT_FALSE(sheet->isShowing());
    EXPECT_FALSE(sheet->superview());
    sheet.reset();
    EXPECT_TRUE(weak.expired()) << "nothing holds a closed sheet";
}

// Covers the destructive handler, which receives its own button, then showing the same sheet again
// and closing it with cancel.
TEST_F(QSActionSheetTest, ButtonsAndTheDimmedArea) {
    auto sheet = QSActionSheet::actionSheetWithTitle("Share to", makeItems(2), "Cancel");
    std::vector<std::string> destructive;
    sheet->setDestructiveButtonWithTitle("Delete", [&](platform::Button& button) {
        destructive.push_back(*button.titleForState(platform::ControlState::Normal));
    });
    sheet->show();
    RunLoop::main().advance(0.2);

    // The dimmed area takes the tap and does nothing.
    platform::tap(*window, {100, 100});
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(sheet->isShowing());

    platform::tap(*window, sheet->destructiveButton()->convertPointToView({10, 10}, window.get()));
    EXPECT_EQ(destructive, std::vector<std::string>{"Delete"});
    RunLoop::main().advance(0.3);
    EXPECT_FALSE(sheet->isShowing());

    sheet->show();
    RunLoop::main().advance(0.2);
    platform::tap(*window, sheet->cancelButton()->convertPointToView({10, 10}, window.get()));
    RunLoop::main().advance(0.3);
    EXPECT_FALSE(sheet->isShowing());
    // Neither the cancel nor the destructive button runs any item's handler.
    EXPECT_TRUE(tapped.empty());
    EXPECT_EQ(destructive.size(), 1u);
    sheet->dismiss(); // closed already: nothing
    EXPECT_FALSE(sheet->superview());
}

// Tags −1, 2 (one past the last of two items) and 1000 match no item. buttonClicked still closes
// the sheet, and the sheet is shown again for the next tag.
TEST_F(QSActionSheetTest, AButtonWhoseTagIsNoIndexRunsNothingButCloses) {
    auto sheet = showSheet(2);
    for (const long tag : {-1L, 2L, 1000L}) {
        platform::Button stray;
        stray.setTag(tag);
        sheet->buttonClicked(stray);
        RunLoop::main().advance(0.3);
        EXPECT_FALSE(sheet->isShowing()) << tag;
        sheet->show();
    }
    EXPECT_TRUE(tapped.empty());
}

// Calling dismiss() on a sheet that was never attached leaves it unattached, even after a full
// second.
TEST_F(QSActionSheetTest, DismissingASheetNeverShownDoesNothing) {
    auto sheet = QSActionSheet::actionSheetWithTitle("Share to", makeItems(1), "Cancel");
    sheet->dismiss();
    RunLoop::main().advance(1);
    EXPECT_FALSE(sheet->superview());
    EXPECT_FALSE(sheet->isShowing());
}

// Colours set before setDestructiveButtonWithTitle are applied when show() builds the button. A
// nullopt background removes that state's entry, so the highlighted title keeps its gray and the
// background keeps the cancel button's look.
TEST_F(QSActionSheetTest, DestructiveColoursApplyOnceWhenTheButtonIsBuilt) {
    auto sheet = QSActionSheet::actionSheetWithTitle("t", makeItems(0), "Cancel");
    sheet->setDestructiveButtonTitleColor(platform::Color::red(), platform::ControlState::Normal);
    sheet->setDestructiveButtonBackgroundColor(std::nullopt, platform::ControlState::Highlighted);
    sheet->setDestructiveButtonWithTitle("Delete", {});
    sheet->show();
    const auto& button = sheet->destructiveButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), platform::Color::red());
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Highlighted), platform::Color::gray());
    EXPECT_EQ(button->backgroundImageForState(platform::ControlState::Normal)->pixelAt(5, 5), platform::Color::white());
    // The cancel button's own highlighted background (white 0.8) stays, as the entry was removed.
    EXPECT_TRUE(button->backgroundImageForState(platform::ControlState::Highlighted)->pixelAt(5, 5).isClose(platform::Color::white(0.8)));

    // Later changes are not applied; with neither title nor handler the button goes.
    sheet->setDestructiveButtonTitleColor(platform::Color::blue(), platform::ControlState::Normal);
    sheet->dismiss();
    RunLoop::main().advance(0.3);
    sheet->show();
    EXPECT_EQ(sheet->destructiveButton()->titleColorForState(platform::ControlState::Normal), platform::Color::red());
    sheet->setDestructiveButtonWithTitle(std::nullopt, {});
    sheet->dismiss();
    RunLoop::main().advance(0.3);
    sheet->show();
    EXPECT_FALSE(sheet->destructiveButton());
    EXPECT_EQ(sheet->cancelButton()->frame().y(), 165);
}

// The drag of −250 in x is shorter than the 375 page width, yet after 2 s the grid has settled on
// the second page and the dots follow it.
TEST_F(QSActionSheetTest, SwipingTheGridToItsSecondPageMovesTheDots) {
    auto sheet = showSheet(9);
    RunLoop::main().advance(0.2);
    sheet->buttonsScrollView()->drag({-250, 0}, {800, 0});
    RunLoop::main().advance(2);
    EXPECT_EQ(sheet->buttonsScrollView()->contentOffset().x, 375);
    EXPECT_EQ(sheet->pageControl()->currentPage(), 1);
}

// The image's pixel size equals the requested size at scale 1. Corners and centre all carry the
// colour, a clear colour stays transparent, and a zero width gives no image.
TEST_F(QSActionSheetTest, ImageWithColorPaintsTheWholeSizeAtScaleOne) {
    const auto image = ImageQSActionSheet::imageWithColor(platform::Color::white(0.8, 1), {331, 42});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 331);
    EXPECT_EQ(image->pixelHeight(), 42);
    EXPECT_EQ(image->scale(), 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {330, 41}, {165, 20}}) {
        EXPECT_TRUE(image->pixelAt(x, y).isClose(platform::Color::white(0.8))) << x << "," << y;
    }
    const auto clear = ImageQSActionSheet::imageWithColor(platform::Color::clear(), {2, 2});
    EXPECT_EQ(clear->pixelAt(1, 1).a, 0) << "not opaque";
    EXPECT_FALSE(ImageQSActionSheet::imageWithColor(platform::Color::white(), {0, 10}));
}

// An item's title starts white 0.1 at 12 points. initItem() puts a changed colour back to that
// default but keeps the title.
TEST(QSActionSheetItem, DefaultsOfTheTitle) {
    QSActionSheetItem plain;
    EXPECT_EQ(plain.titleColor(), platform::Color::white(0.1, 1));
    EXPECT_EQ(plain.titleFont().pointSize(), 12);
    auto item = QSActionSheetItem::itemWithImage(nullptr, "t", {});
    item->setTitleColor(platform::Color::red());
    item->initItem();
    EXPECT_EQ(item->titleColor(), platform::Color::white(0.1, 1));
    EXPECT_EQ(item->title(), "t");
}

} // namespace
