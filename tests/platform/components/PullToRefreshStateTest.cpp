#include <gtest/gtest.h>

#include "platform/components/PullToRefreshState.h"
#include "tests/platform/components/LocalTime.h"

using platform::Date;
using platform::pullToRefreshLastUpdatedText;

using parvela::test::localDate;

TEST(PullToRefreshState, StateLines) {
    EXPECT_EQ(platform::pullToRefreshStateText(platform::PullToRefreshState::Idle), "下拉可以刷新");
    EXPECT_EQ(platform::pullToRefreshStateText(platform::PullToRefreshState::Pulling), "松开立即刷新");
    EXPECT_EQ(platform::pullToRefreshStateText(platform::PullToRefreshState::Refreshing), "正在刷新数据中...");
}

TEST(PullToRefreshState, LastUpdateLineByCalendarDayAndYear) {
    const Date now = localDate(2024, 6, 15, 10, 30);
    struct Case {
        std::optional<Date> lastUpdated;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "最后更新：无记录"},
        {localDate(2024, 6, 15, 8, 5), "最后更新：今天 08:05"},
        {localDate(2024, 6, 15, 0, 0), "最后更新：今天 00:00"},
        {localDate(2024, 6, 14, 23, 59), "最后更新：06-14 23:59"},
        {localDate(2024, 1, 2, 7, 9), "最后更新：01-02 07:09"},
        {localDate(2023, 6, 15, 10, 30), "最后更新：2023-06-15 10:30"},
        {localDate(2023, 12, 31, 23, 59), "最后更新：2023-12-31 23:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pullToRefreshLastUpdatedText(c.lastUpdated, now), c.expected);
    }
}
