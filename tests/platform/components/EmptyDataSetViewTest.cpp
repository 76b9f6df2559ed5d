/*
 * Checks the placeholder that reloadEmptyDataSet puts over a scroll view when its source and
 * delegate ask for one. The tests cover how it lays out its texts, how it passes taps on and how
 * it takes over the scroll view's scrolling setting. Answers serves as both source and delegate,
 * with fields the tests change before each reload. The fixture attaches it to a 320 x 480 scroll
 * view. The placeholder is read back through EmptyDataSetView::find.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/components/EmptyDataSetView.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/TouchInput.h"

using namespace platform;

namespace {

// A source and delegate in one, as the screens have it, with answers the test sets.
struct Answers : EmptyDataSetSource, EmptyDataSetDelegate {
    std::optional<AttributedString> titleForEmptyDataSet(ScrollView&) override { return title; }
    std::optional<AttributedString> descriptionForEmptyDataSet(ScrollView&) override { return description; }
    bool emptyDataSetShouldDisplay(ScrollView&) override { return display; }
    bool emptyDataSetShouldAllowTouch(ScrollView&) override { return touch; }
    bool emptyDataSetShouldAllowScroll(ScrollView&) override { return scroll; }
    void emptyDataSetDidTapView(ScrollView&) override { ++taps; }

    std::optional<AttributedString> title = AttributedString("Nothing here");
    std::optional<AttributedString> description = AttributedString("Pull down to try again, or check the network.");
    // Off by default, so no test sees a placeholder until it turns this on and reloads.
    bool display = false;
    bool touch = true;
    bool scroll = true;
    // Counts emptyDataSetDidTapView calls, showing which taps reached the delegate.
    int taps = 0;
};

class EmptyDataSetViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One object takes both roles; only the fixture's shared pointer keeps it alive, which
        // NothingShowsWithoutASourceAlive relies on.
        setEmptyDataSetDelegate(*scrollView, answers);
        setEmptyDataSetSource(*scrollView, answers);
    }

    std::shared_ptr<EmptyDataSetView> placeholder() const { return EmptyDataSetView::find(*scrollView); }
    // False both when no placeholder exists yet and when one exists but is hidden.
    bool shown() const { return placeholder() && placeholder()->isShown(); }

    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

} // namespace

TEST_F(EmptyDataSetViewTest, ShownExactlyWhileTheDelegateSaysSo) {
    reloadEmptyDataSet(*scrollView);
    EXPECT_FALSE(shown());

    answers->display = true;
    EXPECT_FALSE(shown()) << "nothing changes before a reload";
    reloadEmptyDataSet(*scrollView);
    EXPECT_TRUE(shown());

    answers->display = false;
    reloadEmptyDataSet(*scrollView);
    EXPECT_FALSE(shown());
    // The placeholder is reused across reloads, so the scroll view ends with exactly one subview.
    EXPECT_EQ(scrollView->subviews().size(), 1u) << "one placeholder however often it reloads";
}

TEST_F(EmptyDataSetViewTest, TextsStandCentredTitleAboveDescriptionWithoutImage) {
    answers->display = true;
    reloadEmptyDataSet(*scrollView);
    auto view = placeholder();
    // The placeholder covers the whole scroll view, and with no image answer its image view stays
    // hidden.
    EXPECT_EQ(view->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(view->titleLabel().attributedText(), answers->title);
    EXPECT_EQ(view->descriptionLabel().attributedText(), answers->description);
    EXPECT_TRUE(view->imageView().isHidden());

    // Title and description are both centred on 320 / 2 = 160 and stand EmptyDataSetView::spacing
    // apart.
    Rect title = view->titleLabel().frame();
    Rect description = view->descriptionLabel().frame();
    EXPECT_DOUBLE_EQ(title.midX(), 160);
    EXPECT_DOUBLE_EQ(description.midX(), 160);
    EXPECT_GT(title.height(), 0);
    EXPECT_GT(description.height(), 0);
    EXPECT_DOUBLE_EQ(description.minY() - title.maxY(), EmptyDataSetView::spacing);
    EXPECT_NEAR(title.minY() - 0, 480 - description.maxY(), 1e-9) << "the stack is centred vertically";
}

TEST_F(EmptyDataSetViewTest, AMissingTextLeavesItsLineOut) {
    answers->display = true;
    answers->title.reset();
    reloadEmptyDataSet(*scrollView);
    EXPECT_TRUE(placeholder()->titleLabel().isHidden());
    EXPECT_FALSE(placeholder()->descriptionLabel().isHidden());
    // With the title gone, the description alone is centred, its middle at 480 / 2 = 240.
    EXPECT_NEAR(placeholder()->descriptionLabel().frame().midY(), 240, 1e-9);
}

// The placeholder saves the scroll view's scrollEnabled at the first reload that shows it and
// restores it on hiding. A second reload while shown must not save the value the placeholder
// itself set.
TEST_F(EmptyDataSetViewTest, ScrollingFollowsTheDelegateWhileShownAndComesBackAfter) {
    answers->display = true;
    answers->scroll = false;
    reloadEmptyDataSet(*scrollView);
    reloadEmptyDataSet(*scrollView); // shown twice over: still the first setting to give back
    EXPECT_FALSE(scrollView->isScrollEnabled());
    answers->display = false;
    reloadEmptyDataSet(*scrollView);
    EXPECT_TRUE(scrollView->isScrollEnabled());

    // Here scrolling was already off in the scroll view itself. The delegate turns it on while the
    // placeholder shows, and hiding restores it to off.
    scrollView->setScrollEnabled(false);
    answers->display = true;
    answers->scroll = true;
    reloadEmptyDataSet(*scrollView);
    EXPECT_TRUE(scrollView->isScrollEnabled());
    answers->display = false;
    reloadEmptyDataSet(*scrollView);
    EXPECT_FALSE(scrollView->isScrollEnabled()) << "the scroll view's own setting comes back";
}

TEST_F(EmptyDataSetViewTest, TapsReachTheDelegateOnlyWhenTouchIsAllowed) {
    answers->display = true;
    reloadEmptyDataSet(*scrollView);
    // tap returns the view that was hit. While touch is allowed, that is the placeholder and the
    // delegate counts the tap. Once touch is refused, it is the scroll view and nothing is
    // counted.
    EXPECT_EQ(tap(*scrollView, {160, 240}), placeholder());
    EXPECT_EQ(answers->taps, 1);

    answers->touch = false;
    reloadEmptyDataSet(*scrollView);
    EXPECT_EQ(tap(*scrollView, {160, 240}), scrollView);
    EXPECT_EQ(answers->taps, 1);
}

// A source giving only a title, with no delegate, shows the defaults. The placeholder is displayed
// and takes touches, scrolling is off while it shows, and the missing description leaves that
// label hidden.
TEST_F(EmptyDataSetViewTest, DefaultAnswersShowWithoutScrolling) {
    struct TitleOnly : EmptyDataSetSource {
        std::optional<AttributedString> titleForEmptyDataSet(ScrollView&) override { return AttributedString("t"); }
    };
    auto source = std::make_shared<TitleOnly>();
    auto plain = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    setEmptyDataSetSource(*plain, source);
    reloadEmptyDataSet(*plain);
    auto view = EmptyDataSetView::find(*plain);
    EXPECT_TRUE(view->isShown());
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_FALSE(plain->isScrollEnabled());
    EXPECT_TRUE(view->descriptionLabel().isHidden());
}

TEST_F(EmptyDataSetViewTest, NothingShowsWithoutASourceAlive) {
    answers->display = true;
    answers.reset(); // the scroll view does not keep it
    // With the only owner gone, both source and delegate are gone, so display being true no longer
    // matters.
    reloadEmptyDataSet(*scrollView);
    EXPECT_FALSE(shown());
}

// A pull-to-refresh header added before the placeholder still fires. Dragging down 80 and running
// the loop for a second triggers exactly one refresh, and the placeholder stays shown.
TEST_F(EmptyDataSetViewTest, PullToRefreshStillWorksOverTheShownPlaceholder) {
    int refreshes = 0;
    scrollView->addSubview(std::make_shared<PullToRefreshHeader>([&]() { ++refreshes; }));
    answers->display = true;
    reloadEmptyDataSet(*scrollView);
    scrollView->drag({0, 80});
    RunLoop::main().advance(1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(shown());
}
