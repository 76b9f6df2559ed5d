#include "platform/components/WebViewProgressView.h"

namespace platform {

WebViewProgressView::WebViewProgressView(const Rect& frame, std::optional<Color> windowTint)
    : View(frame), m_progressBarView(std::make_shared<View>(Rect{0, 0, 0, frame.height()})) {
    setUserInteractionEnabled(false);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_progressBarView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_progressBarView->setBackgroundColor(windowTint.value_or(defaultBarColor));
    addSubview(m_progressBarView);
}

void WebViewProgressView::setProgress(float progress, Animated animation) {
    const bool animated = animation == Animated::Yes;
    m_progress = progress;
    std::shared_ptr<View> bar = m_progressBarView;
    Rect filled = bar->frame();
    filled.size.width = progress * bounds().width();
    bool isGrowing = progress > 0;
    View::animate((isGrowing && animated) ? barAnimationDuration : 0.0, 0, {}, [&] { bar->setFrame(filled); });

    double fadeDuration = animated ? fadeAnimationDuration : 0.0;
    if (progress >= 1.0f) {
        std::weak_ptr<View> weakBar = bar;
        View::animate(fadeDuration, fadeOutDelay, {}, [&] { bar->setAlpha(0); }, [weakBar](bool finished) {
            auto faded = weakBar.lock();
            if (!faded || !finished) return;
            Rect empty = faded->frame();
            empty.size.width = 0;
            faded->setFrame(empty);
        });
    } else {
        View::animate(fadeDuration, 0, {}, [&] { bar->setAlpha(1); });
    }
}

} // namespace platform
