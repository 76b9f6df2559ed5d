#include <gtest/gtest.h>

#include "core/categories/ImageCommon.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/drawing/Screen.h"

using platform::Color;
using platform::Image;
using platform::ImageContext;
using platform::Size;

namespace {

std::shared_ptr<Image> filled(Size size, double scale, Color color = Color::red()) {
    ImageContext context(size, platform::Opacity::Transparent, scale);
    context.fillRect({{0, 0}, size}, color);
    return context.image();
}

// Opacity of the pixel under a point given in points.
double alphaAt(const Image& image, double x, double y) {
    return image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale())).a;
}

} // namespace

TEST(ImageCommon, ResizedIsThePointSizeTimesTheFactor) {
    EXPECT_EQ(ImageCommon::resizedWithImg(filled({30, 30}, 1), 0.8), (Size{24, 24}));
    EXPECT_EQ(ImageCommon::resizedWithImg(filled({30, 30}, 2), 0.8), (Size{24, 24})) << "points, not pixels";
    EXPECT_EQ(ImageCommon::resizedWithImg(nullptr, 0.8), (Size{0, 0}));
}

TEST(ImageCommon, AspectFitRedrawCentresAndLeavesTheMarginsTransparent) {
    struct Case {
        Size source;
        // One point inside the drawn area, and one in each margin.
        double insideX, insideY, marginX1, marginY1, marginX2, marginY2;
    };
    // 100 x 50 into 40 x 40: drawn 40 x 20 at (0, 10); 50 x 100: drawn 20 x 40 at (10, 0).
    const Case cases[] = {
        {{100, 50}, 20, 20, 20, 9, 20, 31},
        {{50, 100}, 20, 20, 9, 20, 31, 20},
    };
    for (const auto& c : cases) {
        auto redrawn = ImageCommon::scaleImageToSize(*filled(c.source, 1), {40, 40});
        ASSERT_TRUE(redrawn);
        EXPECT_EQ(redrawn->size(), (Size{40, 40}));
        EXPECT_EQ(redrawn->scale(), platform::Screen::main().scale());
        EXPECT_TRUE(redrawn->pixelAt(static_cast<int>(c.insideX * redrawn->scale()),
                                     static_cast<int>(c.insideY * redrawn->scale()))
                        .isClose(Color::red()));
        EXPECT_EQ(alphaAt(*redrawn, c.marginX1, c.marginY1), 0);
        EXPECT_EQ(alphaAt(*redrawn, c.marginX2, c.marginY2), 0);
        // Just inside the drawn edge on both sides of the margin.
        bool wide = c.source.width > c.source.height;
        EXPECT_EQ(alphaAt(*redrawn, wide ? 20 : 10.5, wide ? 10.5 : 20), 1);
        EXPECT_EQ(alphaAt(*redrawn, wide ? 20 : 29.5, wide ? 29.5 : 20), 1);
    }
    EXPECT_FALSE(ImageCommon::scaleImageToSize(*filled({10, 10}, 1), {0, 10}));
}

TEST(ImageCommon, ScaleFromSourceRedrawsTheBitmapIntoTheResizedPointSize) {
    // A 30 x 30 point image at scale 2 is 60 pixels wide; taken at scale 1 and fitted into
    // 24 x 24 points it still covers the whole new image.
    auto scaled = ImageCommon::scaleImageWithSourceImg(filled({30, 30}, 2), 0.8);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), (Size{24, 24}));
    EXPECT_EQ(alphaAt(*scaled, 0.5, 0.5), 1);
    EXPECT_EQ(alphaAt(*scaled, 23.5, 23.5), 1);
    EXPECT_FALSE(ImageCommon::scaleImageWithSourceImg(nullptr, 0.8));
}
