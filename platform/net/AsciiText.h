#pragma once

#include <string>
#include <string_view>

namespace platform::ascii {

// HTTP's names and tokens are ASCII and case-insensitive.
std::string lowercase(std::string_view text);
// Whether the two are the same text but for the case of letters.
bool equalsIgnoringCase(std::string_view text, std::string_view other);
// Whether `text` in lowercase is `lowercaseText`, without making it.
bool lowercasedEquals(std::string_view text, std::string_view lowercaseText);
// Without leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view text);

} // namespace platform::ascii
