#include "platform/foundation/UrlRequest.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::optional<std::string> UrlRequest::valueForHTTPHeaderField(std::string_view name) const {
    auto it = m_headers.find(lowercase(name));
    if (it == m_headers.end()) return std::nullopt;
    return it->second.second;
}

void UrlRequest::setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name) {
    if (!value) {
        m_headers.erase(lowercase(name));
        return;
    }
    m_headers[lowercase(name)] = {std::string(name), std::move(*value)};
}

std::vector<std::pair<std::string, std::string>> UrlRequest::allHTTPHeaderFields() const {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.reserve(m_headers.size());
    for (const auto& [key, field] : m_headers) fields.push_back(field);
    return fields;
}

} // namespace platform
