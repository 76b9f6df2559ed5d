#include <gtest/gtest.h>

#include "core/categories/BarButtonItemCommon.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/TouchInput.h"
#include "tests/support/TemporaryBundle.h"

using namespace platform;

namespace {

class BarButtonItemCommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        write("Back.png", {30, 30}, 1);
        write("Back_hover.png", {30, 30}, 1);
        write("Tall.png", {30, 60}, 1);
        write("Sharp@2x.png", {30, 30}, 2);
    }
    void write(const std::string& file, Size size, double scale) {
        ImageContext context(size, Opacity::Opaque, scale);
        bundle.writeImage(file, *context.image());
    }
    static std::shared_ptr<Button> buttonOf(const BarButtonItem& item) {
        return std::dynamic_pointer_cast<Button>(item.customView());
    }

    parvela::test::TemporaryBundle bundle;
};

} // namespace

TEST_F(BarButtonItemCommonTest, FourFifthsOfTheImageWideAndAlways24High) {
    struct Case {
        const char* image;
        double width;
    };
    const Case cases[] = {{"Back", 24}, {"Tall", 24}, {"Sharp", 24}, {"Missing", 0}};
    for (const auto& c : cases) {
        auto button = buttonOf(*BarButtonItemCommon::layoutBarButtonItemWithImage(c.image, "Back_hover", {}));
        ASSERT_TRUE(button) << c.image;
        EXPECT_EQ(button->frame(), (Rect{0, 0, c.width, 24})) << c.image;
    }
}

TEST_F(BarButtonItemCommonTest, ImagesInTheirOwnColoursAndTheActionOnTouchUpInside) {
    int taps = 0;
    auto button = buttonOf(*BarButtonItemCommon::layoutBarButtonItemWithImage("Back", "Back_hover", [&]() { ++taps; }));
    auto normal = button->backgroundImageForState(ControlState::Normal);
    auto highlighted = button->backgroundImageForState(ControlState::Highlighted);
    ASSERT_TRUE(normal && highlighted);
    EXPECT_NE(normal->surface(), highlighted->surface());
    EXPECT_EQ(normal->renderingMode(), ImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(highlighted->renderingMode(), ImageRenderingMode::AlwaysOriginal);

    tap(*button, {12, 12});
    EXPECT_EQ(taps, 1);
    touch(*button, {12, 12}, {100, 12});
    EXPECT_EQ(taps, 1) << "released outside";
}
