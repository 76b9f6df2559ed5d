/*
 * Tests rectangle arithmetic and view geometry. It covers rect edges, containment, intersection,
 * union and insets. It checks how a view's frame follows from its center, bounds and transform. It
 * also checks point and rect conversion in a view tree where one view's bounds origin is scrolled.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/views/View.h"

namespace platform {
namespace {

TEST(Rect, EdgesAndCentre) {
    Rect rect{10, 20, 30, 40};
    EXPECT_EQ(rect.minX(), 10);
    EXPECT_EQ(rect.maxX(), 40);
    EXPECT_EQ(rect.midX(), 25);
    EXPECT_EQ(rect.minY(), 20);
    EXPECT_EQ(rect.maxY(), 60);
    EXPECT_EQ(rect.midY(), 40);
    // Negative sizes are flipped: the origin becomes (40 - 30, 60 - 40) = (10, 20).
    EXPECT_EQ(Rect(40, 60, -30, -40).standardized(), rect);
}

TEST(Rect, ContainsPointIncludesLeadingEdgesOnly) {
    Rect rect{0, 0, 10, 10};
    EXPECT_TRUE(rect.containsPoint({0, 0}));
    EXPECT_TRUE(rect.containsPoint({9.99, 9.99}));
    EXPECT_FALSE(rect.containsPoint({10, 5}));
    EXPECT_FALSE(rect.containsPoint({5, 10}));
    // A zero-width rect contains no point, not even its own origin.
    EXPECT_FALSE(Rect(0, 0, 0, 10).containsPoint({0, 0}));
}

TEST(Rect, IntersectionUnionAndInsets) {
    Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.intersection({5, 5, 10, 10}), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection({10, 0, 5, 5}).isEmpty()); // touching edges share no area
    EXPECT_FALSE(a.intersects({10, 0, 5, 5}));
    EXPECT_EQ(a.unionWith({20, 20, 5, 5}), Rect(0, 0, 25, 25));
    // A union with an empty rect leaves the other rect unchanged.
    EXPECT_EQ(a.unionWith({}), a);
    EXPECT_EQ(a.insetBy(2, 3), Rect(2, 3, 6, 4));
    // The insets apply in top, left, bottom, right order: x 2, y 1, width 10 - 2 - 4 = 4, height
    // 10 - 1 - 3 = 6.
    EXPECT_EQ(a.inset({1, 2, 3, 4}), Rect(2, 1, 4, 6));
}

TEST(ViewGeometry, FrameIsCentreAndBoundsSize) {
    auto view = std::make_shared<View>(Rect{10, 20, 100, 50});
    // The centre is (10 + 50, 20 + 25).
    EXPECT_EQ(view->center(), (Point{60, 45}));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    view->setCenter({0, 0});
    EXPECT_EQ(view->frame(), Rect(-50, -25, 100, 50));
    // A new bounds size is placed around the unchanged centre (0, 0); the bounds origin does not
    // move the frame.
    view->setBounds({5, 5, 20, 10});
    EXPECT_EQ(view->frame(), Rect(-10, -5, 20, 10));
}

TEST(ViewGeometry, ScaleTransformScalesTheFrameAboutTheCentre) {
    auto view = std::make_shared<View>(Rect{0, 0, 100, 40});
    view->setTransform(AffineTransform::scale(0.1, 0.1));
    // Scaled by 0.1 about the centre (50, 20), the frame is 10 by 4 at (50 - 5, 20 - 2).
    EXPECT_TRUE(nearlyEqual(view->frame(), Rect{45, 18, 10, 4}));
    EXPECT_EQ(view->bounds().size, (Size{100, 40})); // the bounds keep the unscaled size
    view->setTransform(AffineTransform::identity());
    EXPECT_EQ(view->frame(), Rect(0, 0, 100, 40));
}

// root (0,0 400x400) > scroller at (50,50) scrolled by (0,100) > child at (10,120)
struct Tree {
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 400, 400});
    std::shared_ptr<View> scroller = std::make_shared<View>(Rect{50, 50, 200, 200});
    std::shared_ptr<View> child = std::make_shared<View>(Rect{10, 120, 40, 40});
    Tree() {
        root->addSubview(scroller);
        scroller->addSubview(child);
        // Moving the bounds origin scrolls the content by (0, 100).
        scroller->setBounds({0, 100, 200, 200});
    }
};

TEST(ViewGeometry, ConversionsFollowFramesAndScrollOffsets) {
    Tree tree;
    // The child's origin (10, 120) minus the scroll (0, 100) plus the scroller's origin (50, 50)
    // gives (60, 70); passing nullptr gives the same result here.
    EXPECT_EQ(tree.child->convertPointToView({0, 0}, tree.root.get()), (Point{60, 70}));
    EXPECT_EQ(tree.child->convertPointToView({0, 0}, nullptr), (Point{60, 70}));
    EXPECT_EQ(tree.root->convertPointToView({60, 70}, tree.child.get()), (Point{0, 0}));
    EXPECT_EQ(tree.child->convertPointFromView({60, 70}, tree.root.get()), (Point{0, 0}));
    // Converting to the direct parent gives the child's frame in the parent's bounds coordinates.
    EXPECT_EQ(tree.child->convertRectToView({0, 0, 40, 40}, tree.scroller.get()), Rect(10, 120, 40, 40));
    // A point (5, 5) in the child lands at (10 + 5, 120 + 5) in the scroller.
    EXPECT_EQ(tree.scroller->convertRectFromView({5, 5, 10, 10}, tree.child.get()), Rect(15, 125, 10, 10));
}

TEST(ViewGeometry, ConversionsPassThroughScaledViews) {
    Tree tree;
    tree.scroller->setTransform(AffineTransform::scale(2, 2)); // about the scroller's centre (150, 150)
    Point inRoot = tree.child->convertPointToView({0, 0}, tree.root.get());
    // (10, 120) lies (-90, -80) from the scroller's bounds centre; doubled about the
    // scroller's centre (150, 150) it lands at (-30, -10).
    EXPECT_TRUE(nearlyEqual(inRoot, Point{-30, -10}));
    EXPECT_TRUE(nearlyEqual(tree.child->convertPointFromView(inRoot, tree.root.get()), Point{0, 0}));
}

} // namespace
} // namespace platform
