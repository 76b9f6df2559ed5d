/*
 * Builds and shows the first-launch intro. showIntroPage asks p_pageWithIndex for each of the
 * pageCount pages, then adds the skip button from p_skipButton and the dot control from
 * p_pageControl and shows the result full-screen. Each page's image name is "intro_page", then its
 * index, then a device suffix. When that image is missing, the page is a plain green view instead.
 */
#include "shell/PVIntroduction.h"

#include <string>
#include <vector>

#include "core/categories/ColorFlat.h"
#include "core/categories/StringContains.h"
#include "core/categories/StringDevice.h"
#include "platform/foundation/Log.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/ImageView.h"

using namespace platform;

namespace {

// The images drawn for each class of device, by the first test that holds.
std::string deviceSuffix(const std::string& modelName) {
    // A name such as "iPhone 6 Plus" holds both texts, so this test comes first and gives "_ip6+"
    // rather than "_ip6".
    if (StringContains::myContainsString(modelName, "Plus")) return "_ip6+";
    if (StringContains::myContainsString(modelName, "iPhone 6")) return "_ip6";
    // Any other model falls back to the screen's mode size: exactly 640 by 1136 gives "_ip5", and
    // anything else gives "_ip4".
    Size mode = Screen::main().currentModeSize();
    if (mode.width == 640 && mode.height == 1136) return "_ip5";
    return "_ip4";
}

} // namespace

void PVIntroduction::showIntroPage() {
    std::vector<IntroPage> pages;
    for (int index = 0; index < pageCount; ++index) pages.push_back(p_pageWithIndex(index));

    auto intro = std::make_shared<IntroView>(Screen::main().bounds(), std::move(pages));
    intro->setBackgroundColor(Color::white());
    intro->setSwipeToExit(true);
    intro->scrollView().setBounces(true);

    auto skipButton = p_skipButton();
    intro->setSkipButton(skipButton);
    // The skip button's y value is its own height, 60.
    intro->setSkipButtonY(skipButton->frame().height());
    intro->setSkipButtonAlignment(IntroSkipButtonAlignment::Right);
    // After installing: installing a skip button shows it.
    intro->skipButton()->setHidden(true);

    auto pageControl = p_pageControl();
    intro->setPageControl(pageControl);
    intro->setPageControlY(pageControl->frame().height());

    intro->showFullscreen();
}

IntroPage PVIntroduction::p_pageWithIndex(int index) {
    std::string modelName = StringDevice::deviceModelName();
    NSLog("设备型号: %@", modelName);
    // For example, index 1 on a model whose name holds "Plus" gives "intro_page1_ip6+".
    std::string name = Log::format("intro_page%ld", {long(index)}) + deviceSuffix(modelName);

    std::shared_ptr<ImageView> view;
    if (auto image = Image::named(name)) {
        view = std::make_shared<ImageView>(image);
    } else {
        view = std::make_shared<ImageView>();
        view->setBackgroundColor(Color::green());
    }
    // Fill and clip make the image cover the whole page without spilling past it when its shape
    // differs from the screen's.
    view->setContentMode(ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    return IntroPage::withCustomView(view);
}

std::shared_ptr<PageControl> PVIntroduction::p_pageControl() {
    auto control = std::make_shared<PageControl>();
    control->setPageIndicatorImage(Image::named("pageDot"));
    control->setCurrentPageIndicatorImage(Image::named("selectedPageDot"));
    // Sized to fit its dot images; the y value set from its height below follows from that size.
    control->sizeToFit();
    return control;
}

std::shared_ptr<Button> PVIntroduction::p_skipButton() {
    // The button is 70% of the screen width and 60 high. Its title color changes when highlighted.
    auto button = std::make_shared<Button>(Rect{0, 0, Screen::main().bounds().width() * 0.7, 60});
    button->titleLabel().setFont(Font::boldSystemFont(18));
    button->setTitle("立即体验", ControlState::Normal);
    button->setTitleColor(ColorFlat::colorWithHexCode("0x3bbd79"), ControlState::Normal);
    button->setTitleColor(ColorFlat::colorWithHexCode("0x1b9d59"), ControlState::Highlighted);
    return button;
}
