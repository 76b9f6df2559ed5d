#include "core/categories/StringSeparated.h"

#include "platform/foundation/Url.h"

namespace StringSeparated {

std::optional<std::string> separatedString(std::string_view text, std::string_view separator) {
    std::string_view lastPiece = text;
    if (!separator.empty()) {
        if (size_t at = text.rfind(separator); at != std::string_view::npos) {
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
