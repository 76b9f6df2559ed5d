/*
 * Tests how a view resizes its subviews according to their autoresizing masks when its own size
 * changes. It also tests that a size change schedules a single layoutSubviews call on the next
 * main run loop turn. A parameterised suite checks each mask against one fixed growth of the
 * parent, and separate tests cover nested views, turning resizing off, and layout counting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/View.h"

namespace platform {
namespace {

struct AutoresizingCase {
    const char* name;
    Autoresizing mask;
    Rect expected; // child (10, 20, 30, 40) in a 100 x 100 parent grown to 200 x 150
};

class AutoresizingTest : public testing::TestWithParam<AutoresizingCase> {};

TEST_P(AutoresizingTest, ChildFollowsTheParentsSizeChange) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 20, 30, 40});
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    // The parent grows by 100 wide and 50 high, and the flexible parts share the growth in
    // proportion to their current sizes: width alone gives 30 + 100 = 130, and the top margin
    // alone gives 20 + 50 = 70.
    parent->setFrame({0, 0, 200, 150});
    EXPECT_TRUE(nearlyEqual(child->frame(), GetParam().expected)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizingTest,
    testing::Values(
        AutoresizingCase{"none", Autoresizing::None, {10, 20, 30, 40}},
        AutoresizingCase{"width", Autoresizing::FlexibleWidth, {10, 20, 130, 40}},
        AutoresizingCase{"height", Autoresizing::FlexibleHeight, {10, 20, 30, 90}},
        AutoresizingCase{"width_and_height", Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight,
                         {10, 20, 130, 90}},
        AutoresizingCase{"left_margin", Autoresizing::FlexibleLeftMargin, {110, 20, 30, 40}},
        AutoresizingCase{"top_margin", Autoresizing::FlexibleTopMargin, {10, 70, 30, 40}},
        // Left 10 and right 60 share the 100 points 1 : 6.
        AutoresizingCase{"both_side_margins",
                         Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin,
                         {10 + 100.0 / 7, 20, 30, 40}},
        // Width 30 and right margin 60 share them 1 : 2.
        AutoresizingCase{"width_and_right_margin",
                         Autoresizing::FlexibleWidth | Autoresizing::FlexibleRightMargin,
                         {10, 20, 30 + 100.0 / 3, 40}},
        AutoresizingCase{"bottom_margin", Autoresizing::FlexibleBottomMargin, {10, 20, 30, 40}}),
    [](const testing::TestParamInfo<AutoresizingCase>& param) { return std::string(param.param.name); });

TEST(Autoresizing, ReachesGrandchildrenAndCanBeTurnedOff) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto grandchild = std::make_shared<View>(Rect{0, 0, 100, 10});
    child->setAutoresizingMask(Autoresizing::FlexibleWidth);
    grandchild->setAutoresizingMask(Autoresizing::FlexibleWidth);
    parent->addSubview(child);
    child->addSubview(grandchild);
    // The child grows from 100 to 300 wide, and its own flexible child follows to 300.
    parent->setFrame({0, 0, 300, 100});
    EXPECT_EQ(grandchild->frame().width(), 300);

    // With resizing turned off, shrinking the parent to 50 leaves the child at 300.
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 50, 100});
    EXPECT_EQ(child->frame().width(), 300);
}

class CountingLayoutView : public View {
public:
    using View::View;
    int layouts = 0;

protected:
    // Counts passes without arranging anything, so tests can see how often layout runs.
    void layoutSubviews() override { ++layouts; }
};

TEST(Layout, SizeChangeAsksForOneLayoutOnTheNextTurn) {
    auto view = std::make_shared<CountingLayoutView>(Rect{0, 0, 10, 10});
    // Clears any pending layout so the count starts at exactly one.
    view->layoutIfNeeded();
    ASSERT_EQ(view->layouts, 1);
    view->setFrame({0, 0, 20, 20});
    view->setFrame({0, 0, 30, 30});
    view->setCenter({100, 100}); // a move alone does not ask
    EXPECT_TRUE(view->needsLayout());
    // Two size changes mark the view without laying it out; a single pass runs on the next turn.
    EXPECT_EQ(view->layouts, 1);
    RunLoop::main().runDue();
    EXPECT_EQ(view->layouts, 2);
    // Nothing is pending any more, so no extra pass runs.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

} // namespace
} // namespace platform
