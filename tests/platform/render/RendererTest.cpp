/*
 * Renders view trees to bitmaps and probes pixels to check that the renderer paints what the views
 * describe. The cases cover backgrounds, alpha groups, clipping with rounded corners, borders,
 * gradients, content modes, hidden views, scroll offsets, transforms, controls, text alignment and
 * runs, template tinting, PNG export, layers cut at chosen views, and edges on whole pixels. The
 * helpers in the anonymous namespace turn point coordinates into pixel coordinates through the
 * shared scale, so every probe is written in points. Each test builds its tree with addView, lays
 * it out where subviews are placed in layout, renders, and then reads pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ProgressView.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarButton.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "tests/support/ViewTree.h"
#include "tests/support/SolidImage.h"

using namespace platform;
using parvela::test::addView;

namespace {

// Every point coordinate is multiplied by this to reach a pixel, so a root of 200 by 300 points
// renders to 400 by 600 pixels, as the first test asserts.
constexpr double scale = 2;

using parvela::test::solidImage;

// The colour at a point of the root, read from the pixel that covers it.
Color colorAt(const Image& image, Point point) {
    // The cast truncates, so the point (30, 30) reads pixel (60, 60): the top-left one of the four
    // pixels that cover that point.
    return image.pixelAt(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
}

// Prints the channels as the Color fields hold them, for failure messages only.
std::string describe(const Color& color) {
    return "(" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) + ", " +
           std::to_string(color.a) + ")";
}

// How many pixels of a rectangle (in points) are within `tolerance` of `color`, or (when
// `matching` is false) are not.
int countPixels(const Image& image, const Rect& rect, const Color& color, bool matching = true,
                double tolerance = 0.1) {
    int count = 0;
    // Bounds are scaled and truncated, and the upper bound is exclusive. For example, the rect {0,
    // 0, 100, 30} covers pixel columns 0 to 199 and rows 0 to 59.
    for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); ++y) {
        for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); ++x) {
            // Comparing the isClose result with `matching` lets one loop count either the pixels
            // near the colour or the pixels away from it.
            if (image.pixelAt(x, y).isClose(color, tolerance) == matching) ++count;
        }
    }
    return count;
}

// Pixels of a rectangle that are not its background: text, for instance.
int inkedPixels(const Image& image, const Rect& rect, const Color& background) {
    // Counts the pixels that isClose rejects at the default tolerance of 0.1, so faint edge pixels
    // close to the background do not add to the count.
    return countPixels(image, rect, background, false);
}

} // namespace

// One screen holding each thing the renderer must honour, probed at points where a
// fault would show.
TEST(Renderer, PaintsWhatAPersonWouldSee) {
    View root({0, 0, 200, 300});
    root.setBackgroundColor(Color::white());

    addView(root, {10, 10, 40, 40}, Color::red());

    // A translucent view is one group: its black subview covers its blue background
    // instead of mixing with it, and is translucent where it sticks out too.
    auto translucent = addView(root, {60, 10, 40, 40}, Color::blue());
    // At alpha 0.5 over white, the blue background shows as (0.5, 0.5, 1). The black subview,
    // painted inside the same group, shows as black at half strength rather than a blend of black
    // over blue.
    translucent->setAlpha(0.5);
    // The subview is 46 high inside a 40-high view that does not clip, so it reaches y 56 in the
    // root. The probe at y 55 lies in that overhang.
    addView(*translucent, {0, 0, 20, 46}, Color::black());

    auto rounded = addView(root, {110, 10, 40, 40});
    // With a radius of 12 and clipping on, the point (111, 11) lies outside the rounded shape, so
    // the green subview that fills the bounds must not reach it.
    rounded->layer().setCornerRadius(12);
    rounded->setClipsToBounds(true);
    addView(*rounded, rounded->bounds(), Color::green());

    auto bordered = addView(root, {160, 10, 30, 30}, Color::yellow());
    // The 3-point border lies inside the bounds: x 160 to 163 is black and x 166 is the yellow
    // fill, as the probes expect.
    bordered->layer().setBorderWidth(3);
    bordered->layer().setBorderColor(Color::black());

    auto gradientHost = addView(root, {10, 60, 100, 20});
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame(gradientHost->bounds());
    gradient->setColors({Color::red(), Color::green(), Color::blue()});
    // The stops at 0, 0.2 and 1 across the 100-point host put red at x 10, green at x 30 and blue
    // at x 110. So x 20 lies halfway from red to green, giving (0.5, 0.5, 0), and x 70 lies
    // halfway from green to blue, giving (0, 0.5, 0.5).
    gradient->setLocations({0, 0.2, 1});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    gradientHost->layer().addSublayer(gradient);

    auto imageView = addView<ImageView>(root, {120, 60, 40, 40});
    // A 20 by 10 image fitted into 40 by 40 scales to 40 by 20 and is centred vertically, covering
    // y 70 to 90 in the root. The probes at y 65 and 95 fall in the white margins and the probe at
    // y 80 falls in the image.
    imageView->setImage(solidImage({20, 10}, Color::magenta()));
    imageView->setContentMode(ContentMode::ScaleAspectFit);

    auto hidden = addView(root, {10, 90, 40, 40}, Color::black());
    hidden->setHidden(true);

    // Scrolled down by 30: content at y 30 shows at the scroll view's top.
    auto scrollView = addView<ScrollView>(root, {60, 90, 40, 40});
    scrollView->setContentSize({40, 100});
    // The subview at content y 30 to 40 shows at root y 90 to 100. Its unscrolled place, y 120 to
    // 130, must stay white.
    scrollView->setContentOffset({0, 30});
    addView(*scrollView, {0, 30, 40, 10}, Color::cyan());

    auto shrunk = addView(root, {155, 90, 40, 40}, Color::orange());
    // The probes assume the scale is about the centre (175, 110), which leaves a square from 165
    // to 185 across and 100 to 120 down. The point (158, 93) is inside the frame but outside that
    // square.
    shrunk->setTransform(AffineTransform::scale(0.5, 0.5));

    auto button = addView<Button>(root, {10, 140, 80, 30});
    // A 4 by 4 image is stretched as the background. The point (12, 142) lies just inside the 80
    // by 30 button.
    button->setBackgroundImage(solidImage({4, 4}, Color::purple()), ControlState::Normal);
    button->setTitle("Go", ControlState::Normal);

    auto progress = addView<ProgressView>(root, {100, 140, 80, 4});
    progress->setProgressTintColor(Color::blue());
    progress->setTrackTintColor(Color::gray());
    // A quarter of the 80-point bar, x 100 to 120, is tint and the rest is track. The probes sit
    // at x 110 and x 170.
    progress->setProgress(0.25);

    auto dots = addView<PageControl>(root, {10, 180, 100, 37});
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(Color::lightGray());
    dots->setCurrentPageIndicatorTintColor(Color::red());

    // A template image lends only its shape, painted in the tint.
    auto symbol = addView<ImageView>(root, {130, 180, 20, 20});
    // The black pixels give only the shape; the opaque pixels are painted in the view's green
    // tint.
    symbol->setImage(solidImage({20, 20}, Color::black())->withRenderingMode(ImageRenderingMode::AlwaysTemplate));
    symbol->setTintColor(Color::green());

    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    // The indicator is given only a centre, so its frame comes from its style. The ink check at
    // the end reads that frame.
    spinner->setCenter({170, 190});
    spinner->startAnimating();
    root.addSubview(spinner);

    // Layout runs before rendering so subviews placed during layout, such as the page control's
    // indicators, have frames before pixels are read and dot centres converted.
    root.layoutIfNeeded();
    auto image = Renderer::renderToImage(root, scale);
    ASSERT_EQ(image->pixelWidth(), 400);
    ASSERT_EQ(image->pixelHeight(), 600);

    // Dot centres are converted from the page control's coordinates to the root's so that colorAt
    // can read them. Index 1 is the current page.
    Point currentDot = dots->convertPointToView(dots->indicators()[1].frame.center(), &root);
    Point otherDot = dots->convertPointToView(dots->indicators()[0].frame.center(), &root);
    struct Probe {
        const char* what;
        Point point;
        Color expected;
        // A tolerance of 1.5/255 allows about one step of rounding in an 8-bit channel. The
        // gradient probes widen it to 0.02 for interpolation.
        double tolerance = 1.5 / 255;
    };
    const Probe probes[] = {
        {"background inside a view", {30, 30}, Color::red()},
        {"root background between views", {55, 30}, Color::white()},
        {"translucent subview over white, as one group", {65, 30}, Color::white(0.5)},
        {"translucent background over white", {90, 30}, {0.5, 0.5, 1}},
        {"translucent view's subview past its bounds", {65, 55}, Color::white(0.5)},
        {"clipped subview inside the rounded corner", {130, 30}, Color::green()},
        {"rounded corner left unpainted", {111, 11}, Color::white()},
        {"border", {161, 25}, Color::black()},
        {"inside the border", {166, 25}, Color::yellow()},
        {"gradient's start", {10, 70}, Color::red(), 0.02},
        {"gradient's end", {109.5, 70}, Color::blue(), 0.02},
        {"gradient halfway to its second stop", {10 + 10, 70}, {0.5, 0.5, 0}, 0.02},
        {"gradient's second stop", {10 + 20, 70}, Color::green(), 0.02},
        {"gradient halfway from its second stop to the end", {10 + 60, 70}, {0, 0.5, 0.5}, 0.02},
        {"aspect-fit image", {140, 80}, Color::magenta()},
        {"margin above an aspect-fit image", {140, 65}, Color::white()},
        {"margin below an aspect-fit image", {140, 95}, Color::white()},
        {"hidden view not drawn", {30, 110}, Color::white()},
        {"scrolled content at the top", {80, 95}, Color::cyan()},
        {"scrolled content's old place", {80, 125}, Color::white()},
        {"centre of a view scaled by half", {175, 110}, Color::orange()},
        {"outside a view scaled by half", {158, 93}, Color::white()},
        {"button's background image", {12, 142}, Color::purple()},
        {"progress", {110, 142}, Color::blue()},
        {"progress track", {170, 142}, Color::gray()},
        {"template image in the tint", {140, 190}, Color::green()},
        {"current page's dot", currentDot, Color::red()},
        {"other page's dot", otherDot, Color::lightGray()},
    };
    for (const Probe& probe : probes) {
        Color actual = colorAt(*image, probe.point);
        EXPECT_TRUE(actual.isClose(probe.expected, probe.tolerance))
            << probe.what << ": " << describe(actual) << " instead of " << describe(probe.expected);
    }
    // Text and the spinner have no single colour to probe. Each is checked instead by finding more
    // than 20 pixels that differ from what lies under it. The inset of 2 keeps the button's edge
    // out of the count.
    EXPECT_GT(inkedPixels(*image, button->frame().insetBy(2, 2), Color::purple()), 20) << "button's title";
    EXPECT_GT(inkedPixels(*image, spinner->frame(), Color::white()), 20) << "spinner";
}

// Text lands inside the label's frame, on the side its alignment asks for, in the
// colours of its runs.
TEST(Renderer, DrawsLabelTextWhereItsAlignmentPutsIt) {
    View root({0, 0, 300, 90});
    root.setBackgroundColor(Color::white());
    auto left = addView<Label>(root, {0, 0, 300, 30});
    left->setText("Left");
    auto right = addView<Label>(root, {0, 30, 300, 30});
    right->setText("Right");
    right->setTextAlignment(TextAlignment::Right);
    right->setTextColor(Color::blue());

    auto runs = addView<Label>(root, {0, 60, 300, 30});
    // Each run carries its own colour. The red run also sets a bold 20-point font, while the blue
    // run leaves its font unset.
    AttributedString text("Red ", {Font::boldSystemFont(20), Color::red(), std::nullopt});
    text.append(AttributedString("Blue", {std::nullopt, Color::blue(), std::nullopt}));
    runs->setAttributedText(text);

    auto image = Renderer::renderToImage(root, scale);

    // The left label's text must ink x 0 to 100 and leave x 150 to 300 blank. The right-aligned
    // label must do the reverse in the row below.
    EXPECT_GT(inkedPixels(*image, {0, 0, 100, 30}, Color::white()), 50);
    EXPECT_EQ(inkedPixels(*image, {150, 0, 150, 30}, Color::white()), 0);
    EXPECT_EQ(inkedPixels(*image, {0, 30, 150, 30}, Color::white()), 0);
    EXPECT_GT(inkedPixels(*image, {200, 30, 100, 30}, Color::white()), 50);
    // Only pixels within 0.1 of pure blue count here, which proves the label's colour reached its
    // glyphs.
    EXPECT_GT(countPixels(*image, {200, 30, 100, 30}, Color::blue()), 10) << "the right label's colour";
    EXPECT_GT(countPixels(*image, {0, 60, 300, 30}, Color::red()), 10) << "first run's colour";
    EXPECT_GT(countPixels(*image, {0, 60, 300, 30}, Color::blue()), 10) << "second run's colour";
}

// Tab icons are shapes in the item's tint, unless an image keeps its own colours.
TEST(Renderer, DrawsTabIconsInTheTintUnlessOriginal) {
    View root({0, 0, 200, TabBar::height});
    auto bar = addView<TabBar>(root, root.bounds());
    bar->setTintColor(Color::blue());
    auto icon = solidImage({20, 20}, Color::black());
    auto tinted = std::make_shared<TabBarItem>("Home", icon);
    // Both items share one black image; only the second is marked to keep its own colours.
    auto original = std::make_shared<TabBarItem>("Me", icon->withRenderingMode(ImageRenderingMode::AlwaysOriginal));
    bar->setItems({tinted, original});
    // Selecting the first item paints its icon in the bar's blue tint.
    bar->setSelectedItem(tinted);
    root.layoutIfNeeded();

    auto image = Renderer::renderToImage(root, scale);

    // The icon is read at the centre of each item button's image view, converted to root points.
    auto iconCentre = [&](std::size_t index) {
        const ImageView& view = bar->itemButtons()[index]->imageView();
        return view.convertPointToView(view.bounds().center(), &root);
    };
    Color selectedIcon = colorAt(*image, iconCentre(0));
    Color originalIcon = colorAt(*image, iconCentre(1));
    EXPECT_TRUE(selectedIcon.isClose(Color::blue(), 1.5 / 255)) << describe(selectedIcon);
    EXPECT_TRUE(originalIcon.isClose(Color::black(), 1.5 / 255)) << describe(originalIcon);
}

// A phone screen in points becomes a PNG in pixels; what lies outside every view stays
// transparent.
TEST(Renderer, ScreenOfPointsBecomesPngOfPixels) {
    View screen({0, 0, 375, 667});
    addView(screen, {0, 0, 375, 64}, Color::darkGray());

    // At scale 2 the 375 by 667 screen encodes as 750 by 1334 pixels. Decoding the PNG checks what
    // was written, not only the bitmap in memory.
    auto png = Renderer::renderToPng(screen, scale);
    ASSERT_TRUE(png);
    auto decoded = Image::fromData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 750);
    EXPECT_EQ(decoded->pixelHeight(), 1334);
    EXPECT_TRUE(decoded->pixelAt(10, 10).isClose(Color::darkGray(), 1.5 / 255));
    // The screen has no background colour, so below the 64-point bar (pixel row 200 is point 100)
    // alpha stays zero.
    EXPECT_EQ(decoded->pixelAt(10, 200).a, 0);
}

namespace {

// One layer of a tree painted alone into a transparent bitmap of the root's size.
std::shared_ptr<Image> renderLayer(const View& root, const Renderer::CutTest& isCut, std::size_t layer) {
    // The context starts transparent, so wherever a layer paints nothing the probes read clear (0,
    // 0, 0, 0).
    ImageContext context(root.bounds().size, Opacity::Transparent, scale);
    Renderer::paintLayer(root, context.cairo(), isCut, layer);
    return context.image();
}

} // namespace

// A window cutting the painting at two views (where widgets of its own stand): each layer
// holds what lies between the cuts, the cut view's background below it and its subviews
// above, and the layers painted in order give the whole picture.
TEST(Renderer, PaintsInLayersCutAtViews) {
    View root({0, 0, 100, 100});
    root.setBackgroundColor(Color::white());
    auto first = addView(root, {0, 0, 60, 60}, Color::red());
    addView(*first, {10, 10, 20, 20}, Color::green());
    auto between = addView(root, {50, 0, 20, 100}, Color::blue());
    auto second = addView(root, {40, 40, 60, 60}, Color::yellow());
    addView(*second, {0, 0, 10, 10}, Color::black());
    auto hidden = addView(root, {0, 80, 10, 10});
    hidden->setHidden(true);
    // The hidden view also passes the test, yet cuts must leave it out, so a hidden view opens no
    // layer.
    Renderer::CutTest isCut = [&](const View& view) { return &view == first.get() || &view == second.get() || &view == hidden.get(); };

    // Two cuts give three layers. Layer 0 holds everything up to and including the first cut's
    // background. Layer 1 runs from the first cut's subviews to the second cut's background. Layer
    // 2 holds the second cut's subviews.
    auto cuts = Renderer::cuts(root, isCut);
    ASSERT_EQ(cuts, (std::vector<const View*>{first.get(), second.get()}));

    auto clear = Color(0, 0, 0, 0);
    struct Probe {
        Point point;
        Color layers[3];
    };
    // At (90, 90) the root's white is in layer 0 and the second cut's yellow background is in
    // layer 1, because a cut's background falls in the layer before its subviews.
    const Probe probes[] = {
        {{5, 5}, {Color::red(), clear, clear}},                    // the first cut's background, below it
        {{15, 15}, {Color::red(), Color::green(), clear}},         // its subview, above it
        {{55, 20}, {Color::red(), Color::blue(), clear}},          // a view between the cuts
        {{45, 45}, {Color::red(), Color::yellow(), Color::black()}}, // the second cut and its subview
        {{90, 90}, {Color::white(), Color::yellow(), clear}},
    };
    std::vector<std::shared_ptr<Image>> layers;
    for (std::size_t layer = 0; layer < 3; ++layer) layers.push_back(renderLayer(root, isCut, layer));
    for (const auto& probe : probes) {
        for (std::size_t layer = 0; layer < 3; ++layer) {
            Color seen = colorAt(*layers[layer], probe.point);
            EXPECT_TRUE(seen.isClose(probe.layers[layer], 0.01))
                << "layer " << layer << " at " << probe.point.x << "," << probe.point.y << ": " << describe(seen);
        }
    }

    // Painted one over the other, the layers are the whole picture.
    ImageContext composed(root.bounds().size, Opacity::Transparent, scale);
    // Painting the three layers in turn into one context must match a single full render. This is
    // checked on a 5-point grid at half-point offsets, which keeps the samples off view edges.
    for (std::size_t layer = 0; layer < 3; ++layer) Renderer::paintLayer(root, composed.cairo(), isCut, layer);
    auto whole = Renderer::renderToImage(root, scale);
    for (double y = 0.5; y < 100; y += 5) {
        for (double x = 0.5; x < 100; x += 5) {
            ASSERT_TRUE(colorAt(*composed.image(), {x, y}).isClose(colorAt(*whole, {x, y}), 0.01)) << x << "," << y;
        }
    }
}

namespace {

// Only the scale differs between the two instances.
struct CrispCase {
    double scale;
};

class CrispEdges : public ::testing::TestWithParam<CrispCase> {};

// The sign-out card stands at x = 47.5: at scale 1 its 1-point border is one pixel of the
// border's colour, at scale 2 two, never two half-covered pixels of a lighter grey. The
// same for an image's edge and a half-point hairline: whole pixels of their colours.
TEST_P(CrispEdges, WhatIsPaintedLiesOnWholePixels) {
    // The scale is also the number of pixels per point: 1 or 2.
    const double pixels = GetParam().scale;
    const Color backdrop{0.2, 0.2, 0.2, 1};
    const Color border{0x67 / 255.0, 0x67 / 255.0, 0x67 / 255.0, 1};
    View root({0, 0, 375, 200});
    root.setBackgroundColor(backdrop);
    // The card's left edge at x 47.5 falls halfway through a point. The checks below require whole
    // pixels of backdrop, border or white across it.
    auto card = addView<View>(root, {47.5, 20.5, 280, 100}, Color::white());
    card->layer().setBorderWidth(1);
    card->layer().setBorderColor(border);
    auto picture = addView<ImageView>(root, {10.5, 140.5, 20, 20});
    picture->setImage(solidImage({20, 20}, Color::red()));
    addView<View>(root, {100, 170.25, 100, 0.5}, Color::black());
    auto image = Renderer::renderToImage(root, pixels);

    auto pixelAt = [&](double x, double y) { return image->pixelAt(static_cast<int>(x), static_cast<int>(y)); };
    auto rowColours = [&](double y, double fromX, double toX) {
        std::vector<Color> colours;
        // Bounds are in points. At scale 2, for example, the span from x 40 to 56 in row 70 reads
        // pixels 80 to 111 of row 140.
        for (double x = fromX * pixels; x < toX * pixels; ++x) colours.push_back(pixelAt(x, y * pixels));
        return colours;
    };
    auto count = [](const std::vector<Color>& colours, const Color& colour) {
        return std::count_if(colours.begin(), colours.end(), [&](const Color& each) { return each.isClose(colour, 0.005); });
    };

    std::vector<Color> acrossCard = rowColours(70, 40, 56);
    // The 1-point border must show as exactly one pixel of its colour at scale 1 and two at scale
    // 2.
    EXPECT_EQ(count(acrossCard, border), static_cast<long>(pixels));
    // Every pixel across the span must be backdrop, border or white. Any other colour is a pixel
    // the edge only partly covers.
    EXPECT_EQ(count(acrossCard, backdrop) + count(acrossCard, border) + count(acrossCard, Color::white()),
              static_cast<long>(acrossCard.size()))
        << "a blended pixel at the card's left edge";

    // This span crosses the image's left edge at x 10.5 in the middle of its rows.
    std::vector<Color> acrossPicture = rowColours(150, 5, 15);
    EXPECT_EQ(count(acrossPicture, backdrop) + count(acrossPicture, Color::red()), static_cast<long>(acrossPicture.size()))
        << "a blended pixel at the image's left edge";

    std::vector<Color> downHairline;
    // Reads the column at x 150 from y 166 to 175. The half-point line at y 170.25 must give
    // exactly one black pixel at either scale, and the rest must be backdrop.
    for (double y = 166 * pixels; y < 175 * pixels; ++y) downHairline.push_back(pixelAt(150 * pixels, y));
    EXPECT_EQ(count(downHairline, Color::black()), 1) << "the hairline is one whole pixel";
    EXPECT_EQ(count(downHairline, backdrop), static_cast<long>(downHairline.size()) - 1);
}

// The name generator calls the instances Scale1 and Scale2.
INSTANTIATE_TEST_SUITE_P(Scales, CrispEdges, ::testing::Values(CrispCase{1}, CrispCase{2}),
                         [](const auto& each) { return "Scale" + std::to_string(static_cast<int>(each.param.scale)); });

} // namespace
