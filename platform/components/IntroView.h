#pragma once

#include <memory>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ScrollView.h"

namespace platform {

// One page of an intro: a custom view that fills the page.
struct IntroPage {
    std::shared_ptr<View> customView;
    static IntroPage withCustomView(std::shared_ptr<View> view) { return {std::move(view)}; }
};

// Where the skip button stands across the bottom of the intro (the component's values).
enum class IntroSkipButtonAlignment { Left = 0, Center = 1, Right = 2 };

// A full-screen paged intro: its pages side by side in a paging scroll view, a page
// control and a skip button resting on the bottom edge. With swipe-to-exit, a swipe past
// the last page fades the intro out as it goes and removes it once it rests beyond.
// Made with std::make_shared; the view it is shown in holds it.
class IntroView : public View {
public:
    static constexpr double defaultFadeDuration = 0.3;
    // Between a side-aligned skip button and the edge.
    static constexpr double skipButtonSideMargin = 10;

    IntroView(const Rect& frame, std::vector<IntroPage> pages);

    const std::vector<IntroPage>& pages() const { return m_pages; }
    ScrollView& scrollView() const { return *m_scrollView; }
    // The page the intro shows (the last one while it is swiped away).
    int currentPageIndex() const;

    bool swipeToExit() const { return m_swipeToExit; }
    void setSwipeToExit(bool swipeToExit);

    // Installing a button shows it.
    const std::shared_ptr<Button>& skipButton() const { return m_skipButton; }
    void setSkipButton(std::shared_ptr<Button> button);
    // From the bottom edge up to the button's top.
    void setSkipButtonY(double y);
    void setSkipButtonAlignment(IntroSkipButtonAlignment alignment);

    // Installing a control gives it one dot per page; it spans the intro's width.
    const std::shared_ptr<PageControl>& pageControl() const { return m_pageControl; }
    void setPageControl(std::shared_ptr<PageControl> control);
    // From the bottom edge up to the control's top.
    double pageControlY() const { return m_pageControlY; }
    void setPageControlY(double y);

    // Over the front-most visible window of the application (nothing without one).
    void showFullscreen(double duration = defaultFadeDuration, int page = 0);
    // Fills `view`, on `page`, fading in over `duration`.
    void showInView(View& view, double duration = defaultFadeDuration, int page = 0);
    // Fades out over `duration`, then leaves its superview.
    void hideWithFadeOutDuration(double duration = defaultFadeDuration);

    // The keyboard pages as the swipe does: Right, Down, Enter and Space forward (past the
    // last page with swipe-to-exit, the intro leaves), Left and Up back.
    bool keyPressed(Key key) override;

protected:
    void layoutSubviews() override;

private:
    class ScrollFollower;
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewDidEndDecelerating(ScrollView& scrollView);
    void leaveIfBeyondLastPage(ScrollView& scrollView);
    void placeSkipButton();
    void placePageControl();
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    std::vector<IntroPage> m_pages;
    std::shared_ptr<ScrollView> m_scrollView;
    // The scroll view's delegate, owned here (the scroll view holds it weakly).
    std::shared_ptr<ScrollViewDelegate> m_scrollFollower;
    std::vector<std::shared_ptr<View>> m_pageViews;
    std::shared_ptr<Button> m_skipButton;
    std::shared_ptr<PageControl> m_pageControl;
    bool m_swipeToExit = false;
    bool m_leaving = false;
    // The page the last key moved to.
    int m_keyPage = 0;
    double m_skipButtonY = 0;
    double m_pageControlY = 0;
    IntroSkipButtonAlignment m_skipButtonAlignment = IntroSkipButtonAlignment::Center;
};

} // namespace platform
