#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An address parsed from text. The text is kept exactly as given for absoluteString();
// the parts are read from it. Text that does not form an address gives no Url.
class Url {
public:
    // No Url for empty text, for characters that may not stand in an address (blanks,
    // controls, non-ASCII, quotes, angle brackets and the like), for a malformed "%"
    // escape, or for a malformed scheme or port.
    static std::optional<Url> fromString(std::string_view text);

    const std::string& absoluteString() const { return m_text; }
    // Absent parts are nullopt; present but empty parts are "" (as in "http://h/?#").
    const std::optional<std::string>& scheme() const { return m_scheme; }
    const std::optional<std::string>& host() const { return m_host; }
    std::optional<int> port() const { return m_port; }
    const std::string& path() const { return m_path; }
    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }

    bool operator==(const Url& other) const { return m_text == other.m_text; }

private:
    Url() = default;

    std::string m_text;
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_host;
    std::optional<int> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

namespace PercentEncoding {

// Escapes a whole address as UTF-8: every byte that may not stand in an address becomes
// %XX (a blank %20, non-ASCII the escapes of its bytes); the delimiters and well-formed
// escapes stay, a lone "%" becomes %25.
std::string escapeAddress(std::string_view text);

// Escapes every byte outside the unreserved set and `keep` as %XX (uppercase hex).
std::string escape(std::string_view text, std::string_view keep);

// Replaces %XX escapes by their bytes. nullopt when an escape is malformed or the result
// is not valid UTF-8. "+" stays "+".
std::optional<std::string> decode(std::string_view text);

bool isValidUtf8(std::string_view text);

} // namespace PercentEncoding

} // namespace platform
