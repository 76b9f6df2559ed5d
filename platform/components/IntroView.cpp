#include "platform/components/IntroView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"

namespace platform {

// Hands the scroll view's calls to the intro that owns both.
class IntroView::ScrollFollower : public ScrollViewDelegate {
public:
    explicit ScrollFollower(IntroView& intro) : m_intro(intro) {}
    void scrollViewDidScroll(ScrollView& scrollView) override { m_intro.scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override {
        m_intro.scrollViewDidEndDecelerating(scrollView);
    }
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override { m_intro.leaveIfBeyondLastPage(scrollView); }

private:
    IntroView& m_intro;
};

IntroView::IntroView(const Rect& frame, std::vector<IntroPage> pages)
    : View(frame), m_pages(std::move(pages)), m_scrollView(std::make_shared<ScrollView>(bounds())) {
    // Shown full screen, it has the keyboard until it has gone.
    setAccessibilityViewIsModal(true);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollFollower = std::make_shared<ScrollFollower>(*this);
    m_scrollView->setDelegate(m_scrollFollower);
    addSubview(m_scrollView);
    for (const auto& page : m_pages) {
        auto pageView = std::make_shared<View>();
        if (page.customView) pageView->addSubview(page.customView);
        m_scrollView->addSubview(pageView);
        m_pageViews.push_back(pageView);
    }
    layoutSubviews();
}

int IntroView::currentPageIndex() const {
    double width = bounds().width();
    if (width <= 0 || m_pages.empty()) return 0;
    int page = static_cast<int>(std::lround(m_scrollView->contentOffset().x / width));
    return std::clamp(page, 0, pageCount() - 1);
}

void IntroView::setSwipeToExit(bool swipeToExit) {
    m_swipeToExit = swipeToExit;
    setNeedsLayout();
    layoutIfNeeded();
}

void IntroView::setSkipButton(std::shared_ptr<Button> button) {
    if (m_skipButton) m_skipButton->removeFromSuperview();
    m_skipButton = std::move(button);
    if (!m_skipButton) return;
    m_skipButton->setHidden(false);
    addSubview(m_skipButton);
    placeSkipButton();
}

void IntroView::setSkipButtonY(double y) {
    m_skipButtonY = y;
    placeSkipButton();
}

void IntroView::setSkipButtonAlignment(IntroSkipButtonAlignment alignment) {
    m_skipButtonAlignment = alignment;
    placeSkipButton();
}

void IntroView::setPageControl(std::shared_ptr<PageControl> control) {
    if (m_pageControl) m_pageControl->removeFromSuperview();
    m_pageControl = std::move(control);
    if (!m_pageControl) return;
    m_pageControl->setNumberOfPages(pageCount());
    m_pageControl->setCurrentPage(currentPageIndex());
    // Under the skip button, above the pages.
    if (m_skipButton && m_skipButton->superview() == this) {
        insertSubviewBelow(m_pageControl, m_skipButton.get());
    } else {
        addSubview(m_pageControl);
    }
    placePageControl();
}

void IntroView::setPageControlY(double y) {
    m_pageControlY = y;
    placePageControl();
}

void IntroView::layoutSubviews() {
    Rect area = bounds();
    // A new width (the window resized) keeps the page shown.
    double oldWidth = m_scrollView->bounds().width();
    double pagesIn = oldWidth > 0 ? m_scrollView->contentOffset().x / oldWidth : 0;
    m_scrollView->setFrame(area);
    for (std::size_t index = 0; index < m_pageViews.size(); ++index) {
        auto& pageView = m_pageViews[index];
        pageView->setFrame({area.width() * static_cast<double>(index), 0, area.width(), area.height()});
        for (const auto& subview : pageView->subviews()) subview->setFrame(pageView->bounds());
    }
    // Swipe-to-exit leaves an empty page after the last, to swipe the intro away into.
    int slots = pageCount() + (m_swipeToExit ? 1 : 0);
    m_scrollView->setContentSize({area.width() * slots, area.height()});
    if (oldWidth != area.width()) m_scrollView->setContentOffset({pagesIn * area.width(), 0});
    placeSkipButton();
    placePageControl();
}

void IntroView::placeSkipButton() {
    if (!m_skipButton) return;
    Rect frame = m_skipButton->frame();
    double width = bounds().width();
    double x = 0;
    switch (m_skipButtonAlignment) {
    case IntroSkipButtonAlignment::Left: x = skipButtonSideMargin; break;
    case IntroSkipButtonAlignment::Center: x = (width - frame.width()) / 2; break;
    case IntroSkipButtonAlignment::Right: x = width - skipButtonSideMargin - frame.width(); break;
    }
    m_skipButton->setFrame({x, bounds().height() - m_skipButtonY, frame.width(), frame.height()});
}

void IntroView::placePageControl() {
    if (!m_pageControl) return;
    double height = m_pageControl->frame().height();
    m_pageControl->setFrame({0, bounds().height() - m_pageControlY, bounds().width(), height});
}

void IntroView::showFullscreen(double duration, int page) {
    const auto& windows = Application::shared().windows();
    auto front = std::find_if(windows.rbegin(), windows.rend(), [](Window* window) { return window->isVisible(); });
    if (front == windows.rend()) return;
    showInView(**front, duration, page);
}

void IntroView::showInView(View& view, double duration, int page) {
    setFrame(view.bounds());
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    layoutIfNeeded();
    m_scrollView->setContentOffset({bounds().width() * std::clamp(page, 0, std::max(0, pageCount() - 1)), 0});
    setAlpha(0);
    view.addSubview(shared_from_this());
    animate(duration, [this] { setAlpha(1); });
}

void IntroView::hideWithFadeOutDuration(double duration) {
    if (m_leaving) return;
    m_leaving = true;
    auto self = std::static_pointer_cast<IntroView>(shared_from_this());
    animate(duration, [this] { setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

bool IntroView::keyPressed(Key key) {
    int step = 0;
    switch (key) {
    case Key::Right:
    case Key::Down:
    case Key::Enter:
    case Key::Space: step = 1; break;
    case Key::Left:
    case Key::Up: step = -1; break;
    default: return false;
    }
    double width = bounds().width();
    if (m_leaving || width <= 0 || m_pages.empty()) return true;
    // From the page it is on, or moving to: a key during the slide goes on from there.
    int page = static_cast<int>(std::lround(m_scrollView->contentOffset().x / width));
    if (m_scrollView->isAnimating(AnimatedProperty::Bounds)) page = m_keyPage;
    int last = pageCount() - 1 + (m_swipeToExit ? 1 : 0);
    m_keyPage = std::clamp(page + step, 0, last);
    m_scrollView->setContentOffset({width * m_keyPage, 0}, Animated::Yes);
    return true;
}

void IntroView::scrollViewDidScroll(ScrollView& scrollView) {
    double width = bounds().width();
    if (width <= 0) return;
    if (m_pageControl) m_pageControl->setCurrentPage(currentPageIndex());
    if (!m_swipeToExit || m_leaving) return;
    // Past the last page the intro fades with the swipe, and is gone a page further on.
    double beyond = scrollView.contentOffset().x - width * (pageCount() - 1);
    // The scroll animation's steps call here again: the fade follows them, it is not an
    // animation of its own.
    performWithoutAnimation([&] { setAlpha(std::clamp(1 - beyond / width, 0.0, 1.0)); });
}

void IntroView::scrollViewDidEndDecelerating(ScrollView& scrollView) { leaveIfBeyondLastPage(scrollView); }

void IntroView::leaveIfBeyondLastPage(ScrollView& scrollView) {
    double width = bounds().width();
    if (!m_swipeToExit || m_leaving || width <= 0) return;
    if (scrollView.contentOffset().x >= width * pageCount() - 0.5) {
        m_leaving = true;
        // On a later turn: leaving the superview may end this view, and with it the
        // scroll view that is still telling its delegate.
        auto self = shared_from_this();
        RunLoop::main().post([self] { self->removeFromSuperview(); });
    }
}

} // namespace platform
