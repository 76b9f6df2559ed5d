#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How far `text` may be cut to keep at most `maxBytes` without splitting a UTF-8 character.
std::size_t utf8CutPoint(std::string_view text, std::size_t maxBytes);

// The text itself when it has at most `maxBytes` bytes; otherwise its first characters
// within that many bytes followed by "...". Text from outside is shown or logged through
// it, never whole.
std::string boundedText(std::string_view text, std::size_t maxBytes);

} // namespace platform
