#include "core/categories/StringSeparated.h"

#include "platform/foundation/Url.h"

namespace StringSeparated {

std::optional<std::string> separatedString(std::string_view text, std::string_view separator) {
    // The split goes from the left and a match is never overlapped by the next, so with a
    // separator that can overlap itself ("==" in "a===b") the last piece is not what
    // follows the rightmost match.
    std::string_view lastPiece = text;
    if (!separator.empty()) {
        for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + separator.size())) {
            lastPiece = text.substr(at + separator.size());
        }
    }
    return platform::PercentEncoding::decode(lastPiece);
}

std::optional<std::string> getDeviceToken(std::string_view description) {
    auto piece = separatedString(description, "<");
    if (!piece) return std::nullopt;
    return piece->substr(0, piece->find('>'));
}

} // namespace StringSeparated
