#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/categories/ColorFlat.h"
#include "core/categories/StringDevice.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/ImageView.h"
#include "shell/PVIntroduction.h"
#include "tests/support/TemporaryBundle.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

using platform::Size;

struct DeviceCase {
    const char* machine;
    std::optional<Size> modePixels;
    const char* suffix;
};

TEST(PVIntroduction, EachPageShowsTheImageDrawnForTheDevice) {
    const DeviceCase cases[] = {
        {"iPhone8,2", std::nullopt, "_ip6+"},   {"iPhone7,1", Size{640, 1136}, "_ip6+"},
        {"iPhone8,1", std::nullopt, "_ip6"},    {"iPhone7,2", Size{640, 1136}, "_ip6"},
        {"iPhone6,1", Size{640, 1136}, "_ip5"}, {"iPod5,1", Size{640, 1136}, "_ip5"},
        {"iPhone4,1", Size{640, 960}, "_ip4"},  {"iPad4,1", Size{1536, 2048}, "_ip4"},
        {"x86_64", std::nullopt, "_ip4"},       {"iPhone99,1", Size{640, 1136}, "_ip5"},
        {"iPhone99,1", Size{1136, 640}, "_ip4"}, {"iphone7,1", std::nullopt, "_ip4"},
    };
    for (const auto& device : cases) {
        StringDevice::MachineIdentifierOverride machine(device.machine);
        platform::Screen::main().configure({375, 667}, 2, device.modePixels);
        for (int index = 0; index < PVIntroduction::pageCount; ++index) {
            auto page = PVIntroduction::p_pageWithIndex(index);
            auto view = std::dynamic_pointer_cast<platform::ImageView>(page.customView);
            ASSERT_TRUE(view && view->image()) << device.machine;
            auto expected = platform::Image::named("intro_page" + std::to_string(index) + device.suffix);
            EXPECT_EQ(view->image()->size(), expected->size()) << device.machine << " page " << index;
            EXPECT_EQ(view->contentMode(), platform::ContentMode::ScaleAspectFill);
            EXPECT_TRUE(view->clipsToBounds());
        }
        platform::Screen::main().reset();
    }
}

TEST(PVIntroduction, AMissingImageLeavesThePageGreen) {
    TemporaryBundle emptyBundle;
    auto page = PVIntroduction::p_pageWithIndex(1);
    auto view = std::dynamic_pointer_cast<platform::ImageView>(page.customView);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->image());
    EXPECT_EQ(view->backgroundColor(), platform::Color::green());
}

TEST(PVIntroduction, TheStartButtonIsStyledButNeverShown) {
    auto button = PVIntroduction::p_skipButton();
    EXPECT_EQ(button->frame(), (platform::Rect{0, 0, 375 * 0.7, 60}));
    EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "立即体验");
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), ColorFlat::colorWithHexCode("0x3bbd79"));
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Highlighted), ColorFlat::colorWithHexCode("0x1b9d59"));
    EXPECT_EQ(button->titleLabel().font(), platform::Font::boldSystemFont(18));

    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    PVIntroduction::showIntroPage();
    auto intro = std::dynamic_pointer_cast<platform::IntroView>(window->subviews().back());
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->skipButton()->isHidden());
    EXPECT_EQ(intro->skipButton()->frame().maxY(), 667) << "resting on the bottom edge, right-aligned";
    EXPECT_EQ(intro->skipButton()->frame().maxX(), 375 - platform::IntroView::skipButtonSideMargin);
}

TEST(PVIntroduction, ShowsThreePagesWithImageDotsOverTheWindowUntilSwipedPastTheLast) {
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    platform::Log::Capture log;
    PVIntroduction::showIntroPage();
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.starts_with("设备型号: "); }),
              3);
    auto intro = std::dynamic_pointer_cast<platform::IntroView>(window->subviews().back());
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->frame(), platform::Screen::main().bounds());
    EXPECT_EQ(intro->backgroundColor(), platform::Color::white());
    EXPECT_TRUE(intro->scrollView().bounces());
    auto& dots = *intro->pageControl();
    EXPECT_EQ(dots.numberOfPages(), 3);
    EXPECT_EQ(dots.pageIndicatorImage()->size(), platform::Image::named("pageDot")->size());
    ASSERT_TRUE(dots.currentPageIndicatorImage());
    EXPECT_EQ(dots.frame().maxY(), 667);
    EXPECT_EQ(dots.frame().width(), 375);

    platform::RunLoop::main().advance(platform::IntroView::defaultFadeDuration);
    EXPECT_EQ(intro->alpha(), 1);
    for (int swipe = 0; swipe < 3; ++swipe) {
        EXPECT_EQ(intro->superview(), window.get()) << "still there before swipe " << swipe;
        intro->scrollView().fling({2000, 0});
        platform::RunLoop::main().advance(1);
    }
    EXPECT_EQ(intro->superview(), nullptr);
}

} // namespace
} // namespace parvela::test
