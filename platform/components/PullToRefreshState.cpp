#include "platform/components/PullToRefreshState.h"

#include <cmath>
#include <ctime>

namespace platform {
namespace {

std::tm localTime(Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string formatted(const std::tm& time, const char* format) {
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, format, &time);
    return std::string(text, length);
}

} // namespace

std::string pullToRefreshStateText(PullToRefreshState state) {
    switch (state) {
    case PullToRefreshState::Idle: return "下拉可以刷新";
    case PullToRefreshState::Pulling: return "松开立即刷新";
    case PullToRefreshState::Refreshing: return "正在刷新数据中...";
    }
    return {};
}

std::string pullToRefreshLastUpdatedText(const std::optional<Date>& lastUpdated, Date now) {
    const std::string prefix = "最后更新：";
    if (!lastUpdated) return prefix + "无记录";
    std::tm then = localTime(*lastUpdated);
    std::tm today = localTime(now);
    bool sameYear = then.tm_year == today.tm_year;
    const char* format = sameYear && then.tm_yday == today.tm_yday ? "今天 %H:%M"
                         : sameYear                                 ? "%m-%d %H:%M"
                                                                    : "%Y-%m-%d %H:%M";
    return prefix + formatted(then, format);
}

} // namespace platform
