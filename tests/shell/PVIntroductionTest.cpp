/*
 * Checks the introduction screens that PVIntroduction builds. The device's machine identifier and
 * screen mode decide which image set each page uses. The tests also cover the green fallback when
 * an image is missing, how the start button is styled and that it stays hidden, whether the page
 * dots can be seen against every intro picture, and the full show-and-dismiss cycle in a key
 * window. Each test sets up the device override, the screen configuration or an empty bundle for
 * its own scope, then reads the result back from the views PVIntroduction returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/ui/views/PageControl.h"
#include "shell/PVIntroduction.h"
#include "tests/support/TemporaryBundle.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

using platform::Size;

// One row per device: a machine identifier, an optional screen mode size in pixels (none means no
// mode is reported), and the image-name suffix its pages should use.
struct DeviceCase {
    const char* machine;
    std::optional<Size> modePixels;
    const char* suffix;
};

TEST(PVIntroduction, EachPageShowsTheImageDrawnForTheDevice) {
    // The rows expect the machine string to match case-sensitively ("iphone7,1" falls to "_ip4").
    // They also expect the mode's orientation to count: the same unknown "iPhone99,1" gets "_ip5"
    // at 640x1136 and "_ip4" at 1136x640.
    const DeviceCase cases[] = {
        {"iPhone8,2", std::nullopt, "_ip6+"},   {"iPhone7,1", Size{640, 1136}, "_ip6+"},
        {"iPhone8,1", std::nullopt, "_ip6"},    {"iPhone7,2", Size{640, 1136}, "_ip6"},
        {"iPhone6,1", Size{640, 1136}, "_ip5"}, {"iPod5,1", Size{640, 1136}, "_ip5"},
        {"iPhone4,1", Size{640, 960}, "_ip4"},  {"iPad4,1", Size{1536, 2048}, "_ip4"},
        {"x86_64", std::nullopt, "_ip4"},       {"iPhone99,1", Size{640, 1136}, "_ip5"},
        {"iPhone99,1", Size{1136, 640}, "_ip4"}, {"iphone7,1", std::nullopt, "_ip4"},
    };
    for (const auto& device : cases) {
        // The override is scoped to one loop pass, so each row sees only its own machine
        // identifier.
        StringDevice::MachineIdentifierOverride machine(device.machine);
        // A 375x667-point screen at scale 2, with the row's mode pixels or none.
        platform::Screen::main().configure({375, 667}, 2, device.modePixels);
        for (int index = 0; index < PVIntroduction::pageCount; ++index) {
            auto page = PVIntroduction::p_pageWithIndex(index);
            auto view = std::dynamic_pointer_cast<platform::ImageView>(page.customView);
            ASSERT_TRUE(view && view->image()) << device.machine;
            // Sizes are compared rather than image identity, so the match holds as long as the
            // expected named image exists with the same dimensions.
            auto expected = platform::Image::named("intro_page" + std::to_string(index) + device.suffix);
            EXPECT_EQ(view->image()->size(), expected->size()) << device.machine << " page " << index;
            EXPECT_EQ(view->contentMode(), platform::ContentMode::ScaleAspectFill);
            EXPECT_TRUE(view->clipsToBounds());
        }
        // Reset after each row so the next row does not inherit this row's mode.
        platform::Screen::main().reset();
    }
}

TEST(PVIntroduction, AMissingImageLeavesThePageGreen) {
    // While this empty bundle is in scope, the test expects no intro image to be found, which
    // forces the fallback path.
    TemporaryBundle emptyBundle;
    auto page = PVIntroduction::p_pageWithIndex(1);
    auto view = std::dynamic_pointer_cast<platform::ImageView>(page.customView);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->image());
    EXPECT_EQ(view->backgroundColor(), platform::Color::green());
}

// The expected frame is 262.5 by 60 points (0.7 of the 375-point width). The title colours are
// compared against ColorFlat's parsing of the same hex strings, not against literal components.
TEST(PVIntroduction, TheStartButtonIsStyledButNeverShown) {
    auto button = PVIntroduction::p_skipButton();
    EXPECT_EQ(button->frame(), (platform::Rect{0, 0, 375 * 0.7, 60}));
    EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "立即体验");
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), ColorFlat::colorWithHexCode("0x3bbd79"));
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Highlighted), ColorFlat::colorWithHexCode("0x1b9d59"));
    EXPECT_EQ(button->titleLabel().font(), platform::Font::boldSystemFont(18));

    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    // showIntroPage adds the intro view as the window's last subview, which is why the test reads
    // subviews().back().
    PVIntroduction::showIntroPage();
    auto intro = std::dynamic_pointer_cast<platform::IntroView>(window->subviews().back());
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->skipButton()->isHidden());
    // On the 667-point-high screen a maxY of 667 puts the button's bottom exactly on the screen
    // edge.
    EXPECT_EQ(intro->skipButton()->frame().maxY(), 667) << "resting on the bottom edge, right-aligned";
    EXPECT_EQ(intro->skipButton()->frame().maxX(), 375 - platform::IntroView::skipButtonSideMargin);
}

// The contrast ratio of two colours by their relative luminance (as the web's
// accessibility guidelines measure it).
double contrast(const platform::Color& a, const platform::Color& b) {
    // Each channel is linearised first, then weighted by how much it contributes to luminance.
    // Example: pure white gives 1 and pure black gives 0.
    auto luminance = [](const platform::Color& colour) {
        auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
    };
    // The ratio runs from 1 for equal colours up to (1 + 0.05) / (0 + 0.05) = 21 for white against
    // black, whichever order a and b come in.
    double lighter = std::max(luminance(a), luminance(b));
    double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// Both dots stand out on every page of every device class: where the page control rests
// (its height up from the bottom edge), the picture differs from each dot's colour by a
// contrast of 3 at least.
TEST(PVIntroduction, BothDotColoursStandOutWhereTheDotsRestOnEveryPage) {
    // A dot's colour is the centre pixel of its image. A missing image yields clear, so the
    // contrast check still runs rather than crashing.
    auto dotColour = [](const char* name) {
        auto image = platform::Image::named(name);
        return image ? image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2) : platform::Color::clear();
    };
    const platform::Color dots[] = {dotColour("pageDot"), dotColour("selectedPageDot")};
    for (const char* suffix : {"_ip4", "_ip5", "_ip6", "_ip6+"}) {
        for (int index = 0; index < 3; ++index) {
            std::string name = "intro_page" + std::to_string(index) + suffix;
            auto picture = platform::Image::named(name);
            ASSERT_TRUE(picture) << name;
            int height = picture->pixelHeight();
            // The control's point height is scaled to the picture's pixel height against the
            // 667-point screen. On a 1334-pixel-high picture the band is twice preferredHeight
            // pixels tall, measured up from the bottom.
            int top = height - static_cast<int>(height * platform::PageControl::preferredHeight / 667.0);
            // 100 is above the largest possible ratio of 21, so the first sample always replaces
            // it.
            double worst = 100;
            // Every third pixel in both directions is sampled. The check is the lowest contrast
            // found against either dot colour.
            for (int y = top; y < height; y += 3) {
                for (int x = 0; x < picture->pixelWidth(); x += 3) {
                    for (const auto& dot : dots) worst = std::min(worst, contrast(picture->pixelAt(x, y), dot));
                }
            }
            EXPECT_GE(worst, 3.0) << name;
        }
    }
}

// Expects exactly three log lines with the device prefix from a single showIntroPage, and an intro
// that covers the screen bounds.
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

    // Once the default fade duration has run, the intro must be fully opaque.
    platform::RunLoop::main().advance(platform::IntroView::defaultFadeDuration);
    EXPECT_EQ(intro->alpha(), 1);
    // With three pages, the first two flings move to the next page and the third goes past the
    // last one. Only after that third fling and one second of run-loop time should the view leave
    // the window.
    for (int swipe = 0; swipe < 3; ++swipe) {
        EXPECT_EQ(intro->superview(), window.get()) << "still there before swipe " << swipe;
        intro->scrollView().fling({2000, 0});
        platform::RunLoop::main().advance(1);
    }
    EXPECT_EQ(intro->superview(), nullptr);
}

} // namespace
} // namespace parvela::test
