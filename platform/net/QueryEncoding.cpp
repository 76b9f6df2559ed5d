#include "platform/net/QueryEncoding.h"

#include "platform/foundation/Url.h"

namespace platform::QueryEncoding {

std::string escapeComponent(std::string_view text) {
    // Unreserved characters are always kept; of the rest of a query's set only these two.
    return PercentEncoding::escape(text, "/?");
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
