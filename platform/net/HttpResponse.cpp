/*
 * Keeps a server's reply with its header fields in arrival order, merging repeats of a name into
 * one field. It reads the media type and the charset out of Content-Type. Adding and reading both
 * go through one case-blind linear search of the field list.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <utility>

#include "platform/net/AsciiText.h"

namespace platform {
namespace {

using ascii::lowercase;
using ascii::trimmed;

// The value of one parameter of a header like "text/html; charset=\"utf-8\"".
std::optional<std::string> parameter(std::string_view header, std::string_view name) {
    // Walks each ';'-separated part after the media type: for text/html; charset="utf-8" the one
    // part is charset="utf-8", which yields utf-8 once its quotes are stripped. `name` must be
    // lowercase, since only the header's side is lowercased.
    std::size_t start = header.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = header.find(';', start + 1);
        const std::string_view part = trimmed(header.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
        const std::size_t equals = part.find('=');
        if (equals != std::string_view::npos && lowercase(trimmed(part.substr(0, equals))) == name) {
            std::string_view value = trimmed(part.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            // An empty value, as in charset="", ends the search with nothing rather than looking
            // at later parts.
            if (value.empty()) return std::nullopt;
            return std::string(value);
        }
        // After the last part end is npos, so the loop stops.
        start = end;
    }
    return std::nullopt;
}

} // namespace

HttpResponse::HttpResponse(std::optional<Url> url, int statusCode, Bytes body)
    : m_url(std::move(url)), m_statusCode(statusCode), m_body(std::move(body)) {}

std::optional<std::string> HttpResponse::valueForHTTPHeaderField(std::string_view name) const {
    if (const Field* field = fieldNamed(name)) return field->value;
    return std::nullopt;
}

void HttpResponse::addHeaderField(std::string_view name, std::string_view value) {
    // A repeat keeps the first spelling of the name: adding Accept: a, then accept: b, leaves one
    // field Accept holding "a, b".
    if (Field* same = fieldNamed(name)) {
        same->value.append(", ").append(value);
        return;
    }
    if (m_headers.empty()) m_headers.reserve(16);
    m_headers.push_back(Field{std::string(name), std::string(value)});
}

void HttpResponse::addHeaderFields(std::vector<std::pair<std::string, std::string>>&& fields) {
    if (m_headers.empty()) m_headers.reserve(std::max<std::size_t>(fields.size(), 16));
    for (auto& [name, value] : fields) {
        // Fields pushed earlier in this same batch are found too, so repeats inside the batch
        // merge as well.
        if (Field* same = fieldNamed(name)) {
            same->value.append(", ").append(value);
        } else {
            m_headers.push_back(Field{std::move(name), std::move(value)});
        }
    }
}

const HttpResponse::Field* HttpResponse::fieldNamed(std::string_view name) const {
    for (const auto& field : m_headers) {
        if (ascii::equalsIgnoringCase(field.name, name)) return &field;
    }
    return nullptr;
}

HttpResponse::Field* HttpResponse::fieldNamed(std::string_view name) {
    // Reuses the const search; casting the result back is allowed because this object is not const
    // here.
    return const_cast<Field*>(std::as_const(*this).fieldNamed(name));
}

std::vector<std::pair<std::string, std::string>> HttpResponse::allHeaderFields() const {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.reserve(m_headers.size());
    for (const auto& field : m_headers) fields.emplace_back(field.name, field.value);
    std::sort(fields.begin(), fields.end(),
              [](const auto& a, const auto& b) { return lowercase(a.first) < lowercase(b.first); });
    return fields;
}

std::optional<std::string> HttpResponse::mimeType() const {
    const auto type = mimeTypeAsSent();
    if (!type) return std::nullopt;
    return lowercase(*type);
}

std::optional<std::string_view> HttpResponse::mimeTypeAsSent() const {
    const Field* contentType = fieldNamed("Content-Type");
    if (!contentType) return std::nullopt;
    const std::string_view value = contentType->value;
    // The view points into the stored field, so it lasts only until the next add changes that
    // field. "text/HTML ; q=1" gives text/HTML, and a value starting with ';' gives nothing.
    const std::string_view type = trimmed(value.substr(0, value.find(';')));
    if (type.empty()) return std::nullopt;
    return type;
}

std::optional<std::string> HttpResponse::textEncodingName() const {
    const auto contentType = valueForHTTPHeaderField("Content-Type");
    if (!contentType) return std::nullopt;
    return parameter(*contentType, "charset");
}

} // namespace platform
