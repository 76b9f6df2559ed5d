#pragma once

#include <string>
#include <string_view>

namespace platform::ascii {

// HTTP's names and tokens are ASCII and case-insensitive.
std::string lowercase(std::string_view text);
// Without leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view text);

} // namespace platform::ascii
