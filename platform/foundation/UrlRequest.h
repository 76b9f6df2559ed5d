#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// A request for an address: the URL may be absent (a request made from text that did not
// parse). Header names compare without regard to case, as HTTP has it.
class UrlRequest {
public:
    static constexpr double defaultTimeoutInterval = 60.0;

    UrlRequest() = default;
    explicit UrlRequest(std::optional<Url> url) : m_url(std::move(url)) {}
    // Parses the text unchanged; a text that is no address gives a request without URL.
    static UrlRequest withString(std::string_view text) { return UrlRequest(Url::fromString(text)); }

    const std::optional<Url>& url() const { return m_url; }
    void setUrl(std::optional<Url> url) { m_url = std::move(url); }

    const std::string& httpMethod() const { return m_method; }
    void setHttpMethod(std::string method) { m_method = std::move(method); }

    const Bytes& httpBody() const { return m_body; }
    void setHttpBody(Bytes body) { m_body = std::move(body); }

    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
    // Setting no value removes the field.
    void setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name);
    // The fields in the order of their names (lowercase), with the spelling they were set in.
    std::vector<std::pair<std::string, std::string>> allHTTPHeaderFields() const;
    // The same fields in the same order, handed to `visit(name, value)` without a copy.
    template <typename Visit>
    void forEachHTTPHeaderField(Visit&& visit) const {
        if (!m_headers) return;
        for (const auto& [key, field] : *m_headers) visit(field.first, field.second);
    }

    // The page that asked for a navigation, as the engine tells it: for a server redirect
    // the address that redirected, else the main-frame page shown when a page's link, form,
    // script or frame asked. None for a request the application made. Never sent.
    const std::optional<Url>& sourceURL() const { return m_sourceURL; }
    void setSourceURL(std::optional<Url> url) { m_sourceURL = std::move(url); }

    double timeoutInterval() const { return m_timeout; }
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }

    // The absolute text of the URL, or "" without one.
    std::string absoluteString() const { return m_url ? m_url->absoluteString() : std::string(); }

private:
    std::optional<Url> m_url;
    std::string m_method = "GET";
    Bytes m_body;
    // lowercase name -> (name as set, value)
    using HeaderFields = std::map<std::string, std::pair<std::string, std::string>>;
    // Shared by the copies of a request (a client copies its default fields into every
    // request it makes) until one of them changes a field; null: none.
    std::shared_ptr<HeaderFields> m_headers;
    HeaderFields& headersToChange();
    double m_timeout = defaultTimeoutInterval;
    std::optional<Url> m_sourceURL;
};

} // namespace platform
