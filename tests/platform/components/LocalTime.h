#pragma once

#include <ctime>

#include "platform/foundation/Value.h"

namespace parvela::test {

// A moment given in local time, so that day-based expectations hold in any time zone.
inline platform::Date localDate(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = 30;
    time.tm_isdst = -1;
    return platform::Date{static_cast<double>(std::mktime(&time))};
}

} // namespace parvela::test
