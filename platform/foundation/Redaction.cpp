#include "platform/foundation/Redaction.h"

namespace platform {

std::string withoutAccessToken(std::string_view text) {
    constexpr std::string_view key = "access_token=";
    // Where a value ends inside an address, or inside a log line around one.
    constexpr std::string_view ends = std::string_view("&# \t\r\n\"'<>", 11);
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, from)) {
        size_t valueStart = at + key.size();
        result.append(text.substr(from, valueStart - from));
        size_t valueEnd = text.find_first_of(ends, valueStart);
        from = valueEnd == std::string_view::npos ? text.size() : valueEnd;
    }
    result.append(text.substr(from));
    return result;
}

} // namespace platform
