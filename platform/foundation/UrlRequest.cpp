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
    if (!m_headers) return std::nullopt;
    auto it = m_headers->find(lowercase(name));
    if (it == m_headers->end()) return std::nullopt;
    return it->second.second;
}

void UrlRequest::setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name) {
    if (!value) {
        if (m_headers && m_headers->contains(lowercase(name))) headersToChange().erase(lowercase(name));
        return;
    }
    headersToChange()[lowercase(name)] = {std::string(name), std::move(*value)};
}

std::vector<std::pair<std::string, std::string>> UrlRequest::allHTTPHeaderFields() const {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!m_headers) return fields;
    fields.reserve(m_headers->size());
    for (const auto& [key, field] : *m_headers) fields.push_back(field);
    return fields;
}

UrlRequest::HeaderFields& UrlRequest::headersToChange() {
    // Held by this request alone, no other can be reading it: it changes in place.
    if (!m_headers) {
        m_headers = std::make_shared<HeaderFields>();
    } else if (m_headers.use_count() > 1) {
        m_headers = std::make_shared<HeaderFields>(*m_headers);
    }
    return *m_headers;
}

} // namespace platform
