#include <gtest/gtest.h>

#include "core/categories/TabBarItemCommon.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/ImageContext.h"
#include "tests/support/TemporaryBundle.h"

using namespace platform;

TEST(TabBarItemCommon, PlainImageTintedSelectedImageOriginalSelectedTitleColoured) {
    parvela::test::TemporaryBundle bundle;
    ImageContext context({25, 25}, Opacity::Opaque, 2);
    bundle.writeImage("tab_home@2x.png", *context.image());
    bundle.writeImage("tab_home_selected@2x.png", *context.image());

    TabBarItem item("Home");
    TabBarItemCommon::itemBackgroundImgAndFontColorWithitem(item, "tab_home", "tab_home_selected", "15CF64");
    ASSERT_TRUE(item.image());
    EXPECT_EQ(item.image()->renderingMode(), ImageRenderingMode::Automatic);
    ASSERT_TRUE(item.selectedImage());
    EXPECT_NE(item.selectedImage(), item.image());
    EXPECT_EQ(item.selectedImage()->renderingMode(), ImageRenderingMode::AlwaysOriginal);

    auto selected = item.titleTextAttributesForState(ControlState::Selected);
    ASSERT_TRUE(selected && selected->foregroundColor);
    EXPECT_TRUE(selected->foregroundColor->isClose(Color::rgb8(21, 207, 100)));
    EXPECT_FALSE(item.titleTextAttributesForState(ControlState::Normal));
}
