#include "platform/net/QueryEncoding.h"

#include <cctype>

#include "platform/foundation/Url.h"

namespace platform::QueryEncoding {

std::string escapeComponent(std::string_view text) {
    // Unreserved characters are always kept; of the rest of a query's set only these two.
    return PercentEncoding::escape(text, "/?");
}

std::string escapeEncodedComponent(std::string_view text) {
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string escaped;
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%' || at + 2 >= text.size() || !isHex(text[at + 1]) || !isHex(text[at + 2])) continue;
        escaped += escapeComponent(text.substr(runStart, at - runStart));
        escaped += text.substr(at, 3);
        at += 2;
        runStart = at + 1;
    }
    return escaped + escapeComponent(text.substr(runStart));
}

std::string parameterText(const Value& value) {
    if (const auto* text = value.string()) return *text;
    return value.description();
}

std::string queryString(const Value::Dictionary& parameters) {
    // The dictionary is ordered by key already: the pairs come out sorted.
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += '&';
        query += escapeComponent(key);
        if (!value.isNull()) {
            query += '=';
            query += escapeComponent(parameterText(value));
        }
    }
    return query;
}

} // namespace platform::QueryEncoding
