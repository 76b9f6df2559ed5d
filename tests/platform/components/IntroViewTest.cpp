#include <gtest/gtest.h>

#include "platform/components/IntroView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

constexpr double width = 375;
constexpr double height = 667;

std::shared_ptr<IntroView> makeIntro(int pages) {
    std::vector<IntroPage> list;
    for (int index = 0; index < pages; ++index) list.push_back(IntroPage::withCustomView(std::make_shared<View>()));
    return std::make_shared<IntroView>(Rect{0, 0, width, height}, std::move(list));
}

struct Shown {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, width, height});
    std::shared_ptr<IntroView> intro;
    explicit Shown(int pages, bool swipeToExit = true) : intro(makeIntro(pages)) {
        window->makeKeyAndVisible();
        intro->setSwipeToExit(swipeToExit);
        intro->setPageControl(std::make_shared<PageControl>(Rect{0, 0, 0, 37}));
        intro->showFullscreen();
        RunLoop::main().advance(IntroView::defaultFadeDuration);
    }
    void swipeLeft() {
        intro->scrollView().fling({2000, 0});
        RunLoop::main().advance(1);
    }
};

TEST(IntroView, PagesStandSideBySideEachFilledByItsView) {
    auto intro = makeIntro(3);
    for (std::size_t index = 0; index < 3; ++index) {
        auto& custom = *intro->pages()[index].customView;
        Rect frame = custom.convertRectToView(custom.bounds(), intro.get());
        EXPECT_EQ(frame, (Rect{width * index, 0, width, height}));
    }
    EXPECT_EQ(intro->scrollView().contentSize().width, 3 * width);
    intro->setSwipeToExit(true);
    EXPECT_EQ(intro->scrollView().contentSize().width, 4 * width) << "room to swipe the intro away into";
}

TEST(IntroView, SkipButtonAndPageControlRestOnTheBottomEdge) {
    auto intro = makeIntro(3);
    auto button = std::make_shared<Button>(Rect{0, 0, 262.5, 60});
    button->setHidden(true);
    intro->setSkipButton(button);
    EXPECT_FALSE(button->isHidden()) << "installing shows the button";
    intro->setSkipButtonY(60);
    intro->setSkipButtonAlignment(IntroSkipButtonAlignment::Right);
    EXPECT_EQ(button->frame(), (Rect{width - IntroView::skipButtonSideMargin - 262.5, height - 60, 262.5, 60}));
    intro->setSkipButtonAlignment(IntroSkipButtonAlignment::Left);
    EXPECT_EQ(button->frame().x(), IntroView::skipButtonSideMargin);
    intro->setSkipButtonAlignment(IntroSkipButtonAlignment::Center);
    EXPECT_EQ(button->frame().midX(), width / 2);

    auto control = std::make_shared<PageControl>(Rect{0, 0, 10, 37});
    intro->setPageControl(control);
    intro->setPageControlY(37);
    EXPECT_EQ(control->frame(), (Rect{0, height - 37, width, 37}));
    EXPECT_EQ(control->numberOfPages(), 3);
    EXPECT_EQ(intro->subviews().back(), button) << "the button stays in front of the control";
}

TEST(IntroView, ShowsOverTheFrontWindowFadingIn) {
    auto back = std::make_shared<Window>(Rect{0, 0, width, height});
    back->makeKeyAndVisible();
    auto hidden = std::make_shared<Window>(Rect{0, 0, width, height});
    auto intro = makeIntro(2);
    intro->showFullscreen();
    EXPECT_EQ(intro->superview(), back.get()) << "a window never shown is not a place to show in";
    EXPECT_EQ(intro->alpha(), 0);
    RunLoop::main().advance(IntroView::defaultFadeDuration / 2);
    EXPECT_GT(intro->alpha(), 0.2);
    EXPECT_LT(intro->alpha(), 0.8);
    RunLoop::main().advance(IntroView::defaultFadeDuration / 2);
    EXPECT_EQ(intro->alpha(), 1);
    EXPECT_EQ(intro->currentPageIndex(), 0);
}

TEST(IntroView, SwipingMovesPageByPageAndTheDotsFollow) {
    Shown shown(3);
    shown.swipeLeft();
    EXPECT_EQ(shown.intro->currentPageIndex(), 1);
    EXPECT_EQ(shown.intro->pageControl()->currentPage(), 1);
    shown.swipeLeft();
    EXPECT_EQ(shown.intro->pageControl()->currentPage(), 2);
    EXPECT_EQ(shown.intro->alpha(), 1);
    EXPECT_EQ(shown.intro->superview(), shown.window.get());
}

TEST(IntroView, SwipingPastTheLastPageFadesTheIntroOutAndRemovesIt) {
    Shown shown(3);
    shown.swipeLeft();
    shown.swipeLeft();
    auto& scroll = shown.intro->scrollView();
    scroll.beginDragging();
    scroll.dragBy({-width / 2, 0});
    EXPECT_NEAR(shown.intro->alpha(), 0.5, 0.01) << "the intro fades with the swipe";
    EXPECT_EQ(shown.intro->superview(), shown.window.get());
    scroll.endDragging({2000, 0});
    RunLoop::main().advance(1);
    EXPECT_EQ(shown.intro->superview(), nullptr);
}

TEST(IntroView, SwipingBackFromBeyondTheLastPageBringsItBack) {
    Shown shown(2);
    shown.swipeLeft();
    auto& scroll = shown.intro->scrollView();
    scroll.beginDragging();
    scroll.dragBy({-width / 4, 0});
    scroll.endDragging({});
    RunLoop::main().advance(1);
    EXPECT_EQ(shown.intro->alpha(), 1);
    EXPECT_EQ(shown.intro->superview(), shown.window.get());
}

TEST(IntroView, WithoutSwipeToExitTheLastPageIsTheEnd) {
    Shown shown(2, false);
    shown.swipeLeft();
    shown.swipeLeft();
    shown.swipeLeft();
    EXPECT_EQ(shown.intro->currentPageIndex(), 1);
    EXPECT_EQ(shown.intro->alpha(), 1);
    EXPECT_EQ(shown.intro->superview(), shown.window.get());
}

TEST(IntroView, HidingFadesOutThenLeaves) {
    Shown shown(2);
    shown.intro->hideWithFadeOutDuration(0.3);
    RunLoop::main().advance(0.15);
    EXPECT_EQ(shown.intro->superview(), shown.window.get());
    RunLoop::main().advance(0.2);
    EXPECT_EQ(shown.intro->superview(), nullptr);
}

// The window resized while the intro shows (the desktop window's): the intro fills it,
// its pages take the new width and the page shown stays.
TEST(IntroView, FollowsItsWindowsSizeOnTheSamePage) {
    Shown shown(3);
    shown.swipeLeft();
    ASSERT_EQ(shown.intro->currentPageIndex(), 1);
    shown.window->setFrame({0, 0, 600, 800});
    shown.window->layoutIfNeeded();
    EXPECT_EQ(shown.intro->frame(), (Rect{0, 0, 600, 800}));
    EXPECT_EQ(shown.intro->scrollView().contentOffset().x, 600);
    EXPECT_EQ(shown.intro->currentPageIndex(), 1);
    EXPECT_EQ(shown.intro->scrollView().contentSize().width, 600 * 4);
    shown.swipeLeft();
    EXPECT_EQ(shown.intro->currentPageIndex(), 2);
}

} // namespace
} // namespace platform::test
