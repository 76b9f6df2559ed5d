#pragma once

#include <memory>

#include "platform/components/IntroView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"

// The first-launch intro: three full-screen pages with the images for this device, left
// by swiping past the last page. Class operations only; the window keeps the intro.
class PVIntroduction {
public:
    PVIntroduction() = delete;

    static void showIntroPage();
    static platform::IntroPage p_pageWithIndex(int index);
    static std::shared_ptr<platform::PageControl> p_pageControl();
    static std::shared_ptr<platform::Button> p_skipButton();

    static constexpr int pageCount = 3;
};
