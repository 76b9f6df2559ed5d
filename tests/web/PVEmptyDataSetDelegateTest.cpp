#include <gtest/gtest.h>

#include "core/categories/ColorFlat.h"
#include "platform/components/EmptyDataSetView.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/ui/views/TouchInput.h"
#include "tests/web/WebScreenTest.h"
#include "web/PVEmptyDataSetDelegate.h"

using namespace platform;
using parvela::test::Engine;

namespace {

TEST(PVEmptyDataSetDelegateTest, TellsThatTheNetworkSeemsDownInTheTwoStyles) {
    PVEmptyDataSetDelegate source({});
    ScrollView scrollView(Rect{0, 0, 320, 480});
    auto title = source.titleForEmptyDataSet(scrollView);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "网络似乎不太好。");
    ASSERT_EQ(title->runs().size(), 1u);
    TextAttributes titleStyle = title->runs().front().attributes;
    EXPECT_EQ(titleStyle.font, Font::boldSystemFont(18));
    EXPECT_EQ(titleStyle.foregroundColor, ColorFlat::colorWithHexCode("555555"));
    EXPECT_FALSE(titleStyle.paragraphStyle);

    auto description = source.descriptionForEmptyDataSet(scrollView);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->string(), "请检查您的网络连接。");
    ASSERT_EQ(description->runs().size(), 1u);
    TextAttributes descriptionStyle = description->runs().front().attributes;
    EXPECT_FALSE(descriptionStyle.font) << "the placeholder's own font";
    EXPECT_EQ(descriptionStyle.foregroundColor, Color::rgb8(125, 127, 127));
    EXPECT_EQ(descriptionStyle.paragraphStyle,
              (ParagraphStyle{.lineSpacing = 2, .alignment = TextAlignment::Center, .lineBreakMode = LineBreakMode::WordWrap}));

    EXPECT_FALSE(source.imageForEmptyDataSet(scrollView));
    EXPECT_FALSE(source.isDisplay()) << "hidden when made";
    EXPECT_FALSE(source.emptyDataSetShouldDisplay(scrollView));
    source.setIsDisplay(true);
    EXPECT_TRUE(source.emptyDataSetShouldDisplay(scrollView));
    EXPECT_TRUE(source.emptyDataSetShouldAllowTouch(scrollView));
    EXPECT_TRUE(source.emptyDataSetShouldAllowScroll(scrollView));
}

class EmptyStateOnScreenTest : public parvela::test::WebScreenTest {
protected:
    void SetUp() override { site->addPage("http://site.test/", {}); }
};

TEST_P(EmptyStateOnScreenTest, ShownItTakesTapsAndStillLetsThePagePullToRefresh) {
    auto screen = loadedScreen();
    auto& scrollView = *screen->webView()->scrollView();
    screen->hideEmptyTemplate();
    auto placeholder = EmptyDataSetView::find(scrollView);
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->isShown()) << "isDisplay NO shows nothing";

    screen->displayEmptyTemplate();
    ASSERT_TRUE(screen->emptyDataDelegate()->isDisplay()) << "the untitled page counts as no title";
    EXPECT_TRUE(placeholder->isShown());
    EXPECT_EQ(placeholder->titleLabel().text(), "网络似乎不太好。");
    EXPECT_EQ(placeholder->descriptionLabel().text(), "请检查您的网络连接。");
    EXPECT_TRUE(placeholder->imageView().isHidden() || !placeholder->imageView().image());

    // A tap lands on the placeholder and changes nothing.
    Rect frame = placeholder->frame();
    auto hit = tap(*placeholder, {frame.size.width / 2, frame.size.height / 2});
    EXPECT_TRUE(hit);
    EXPECT_TRUE(placeholder->isShown());

    scrollView.beginDragging();
    scrollView.dragBy({0, 80});
    scrollView.endDragging({0, 0});
    EXPECT_TRUE(PullToRefreshHeader::of(scrollView)->isRefreshing());

    screen->hideEmptyTemplate();
    EXPECT_FALSE(placeholder->isShown());
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EmptyStateOnScreenTest, ::testing::Values(Engine::WK, Engine::UI),
                         parvela::test::engineName);

} // namespace
