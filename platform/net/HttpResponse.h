#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Url.h"
#include "platform/foundation/UrlRequest.h" // Bytes

namespace platform {

// What a server answered: the status, the header fields of the final response (after
// redirects), the body and the address it finally came from. A status outside 200-299 is
// still a response; judging it is the caller's business.
class HttpResponse {
public:
    HttpResponse() = default;
    HttpResponse(std::optional<Url> url, int statusCode, Bytes body);

    const std::optional<Url>& url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const Bytes& body() const { return m_body; }

    // Names compare without regard to case. A field sent more than once holds its values
    // joined with ", ", as HTTP allows.
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
    void addHeaderField(std::string_view name, std::string_view value);
    // The same for each field in turn, taking their text over.
    void addHeaderFields(std::vector<std::pair<std::string, std::string>>&& fields);
    // The fields in the order of their names (lowercase), with the spelling they came in.
    std::vector<std::pair<std::string, std::string>> allHeaderFields() const;

    // From "Content-Type": the media type in lowercase without its parameters, and the
    // "charset" parameter as given. Absent when the server named none.
    std::optional<std::string> mimeType() const;
    // The media type as the server wrote it (its case kept), without a copy.
    std::optional<std::string_view> mimeTypeAsSent() const;
    std::optional<std::string> textEncodingName() const;

private:
    std::optional<Url> m_url;
    int m_statusCode = 0;
    Bytes m_body;
    struct Field {
        std::string name; // as received
        std::string value;
    };
    // In the order they came: a reply has a handful, kept in one allocation and looked
    // through rather than indexed.
    std::vector<Field> m_headers;
    Field* fieldNamed(std::string_view name);
    const Field* fieldNamed(std::string_view name) const;
};

} // namespace platform
