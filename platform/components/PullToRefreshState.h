#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h" // Date

namespace platform {

// Where a pull-to-refresh header stands: at rest, pulled far enough that letting go
// refreshes, or refreshing until its owner ends it.
enum class PullToRefreshState { Idle, Pulling, Refreshing };

// The header's state line for a state.
std::string pullToRefreshStateText(PullToRefreshState state);

// The header's last-update line: the time of the last refresh in local time, shown as
// "today" on the calendar day of `now`, without the year in the same year, in full
// otherwise; a header that never refreshed says it has no record.
std::string pullToRefreshLastUpdatedText(const std::optional<Date>& lastUpdated, Date now);

} // namespace platform
