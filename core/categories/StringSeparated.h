#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace StringSeparated {

// The last piece of the text split at every occurrence of `separator`, found from the
// left without overlap (the whole text when it does not occur, "" when the text ends with
// it; "=b" for "a===b" split at "=="), percent-decoded as UTF-8 with "+" kept. nullopt
// when an escape is malformed or the bytes are not UTF-8.
std::optional<std::string> separatedString(std::string_view text, std::string_view separator);

// The hexadecimal groups of a device-token description "<0a1b2c3d 4e5f...>": the text
// after the last "<" up to the first ">".
std::optional<std::string> getDeviceToken(std::string_view description);

} // namespace StringSeparated
