/*
 * Parses addresses and percent-escapes or decodes text, classing bytes by plain ASCII ranges.
 * fromString() accepts only text made wholly of address characters and complete escapes. It then
 * splits off the fragment, the query, the scheme and the authority in that order and keeps what
 * remains as the path; the authority yields host and port, with the user part dropped.
 * escapeAddress() keeps what an address allows, escape() keeps only unreserved bytes and the
 * caller's set, and decode() rejects broken escapes and results that are not valid UTF-8.
 */
#include "platform/foundation/Url.h"

#include <array>
#include <cstddef>

namespace platform {
namespace {

// Addresses are ASCII whatever the C library's locale says.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr bool isUnreserved(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

constexpr bool isSubDelim(char c) {
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

constexpr bool isGenDelim(char c) {
    switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
        return true;
    default:
        return false;
    }
}

// Whether a byte may stand in an address as it is, one table look-up each: addresses are
// checked and escaped at every request.
constexpr auto addressCharacters = [] {
    // Built at compile time; bytes 128 to 255 are never address characters, so non-ASCII text is
    // escaped or rejected.
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        table[static_cast<std::size_t>(c)] = isUnreserved(byte) || isSubDelim(byte) || isGenDelim(byte);
    }
    return table;
}();

// The cast to unsigned char puts bytes above 127 at indices 128 to 255 rather than at negative
// ones.
bool isAddressCharacter(char c) { return addressCharacters[static_cast<unsigned char>(c)]; }

// A well-formed escape starts at text[i].
bool isEscapeAt(std::string_view text, size_t i) {
    // The bound check makes sure both hex digits exist: "%41" passes, while "%4" at the end and
    // "%G1" fail.
    return text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
}

// Every character may stand in an address and every "%" starts an escape.
bool hasOnlyAddressCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (!isEscapeAt(text, i)) return false;
            i += 2;
            continue;
        }
        if (!isAddressCharacter(c)) return false;
    }
    return true;
}

// The first character must be a letter: "svn+ssh" passes, "1http" and an empty scheme fail.
bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isLetter(scheme[0])) return false;
    for (char c : scheme) {
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Masks to the low four bits, so appendEscape() writes a space (0x20) as "%20".
char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

void appendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += hexDigit(byte >> 4);
    out += hexDigit(byte);
}

// Called only after isHex() has accepted c, so anything not a digit or lower-case letter is an
// upper-case A to F.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

std::optional<Url> Url::fromString(std::string_view text) {
    if (text.empty() || !hasOnlyAddressCharacters(text)) return std::nullopt;

    Url url;
    url.m_text = std::string(text);
    std::string_view rest = text;

    // The fragment is everything after the first "#"; a second "#" is not allowed.
    if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
        std::string_view fragment = rest.substr(hash + 1);
        if (fragment.find('#') != std::string_view::npos) return std::nullopt;
        url.m_fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (size_t question = rest.find('?'); question != std::string_view::npos) {
        url.m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // A scheme ends at the first ":" that comes before any "/".
    size_t colon = rest.find(':');
    // With no "/" at all find() returns npos, so any colon ends a scheme: "mailto:x" has scheme
    // "mailto", while "a/b:c" has none and is all path.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
        std::string_view scheme = rest.substr(0, colon);
        if (!isValidScheme(scheme)) return std::nullopt;
        url.m_scheme = std::string(scheme);
        rest = rest.substr(colon + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // An authority with no "/" after it leaves an empty path.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

        // The user part before the last "@" is dropped.
        if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
        std::string_view host = authority;
        std::string_view port;
        if (!authority.empty() && authority[0] == '[') {
            size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = authority.substr(1, close - 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                port = after.substr(1);
            }
        } else if (size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
            host = authority.substr(0, portColon);
            port = authority.substr(portColon + 1);
        }
        // Brackets are allowed only around the whole host, so "a]b" fails.
        if (host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
        if (!port.empty()) {
            // At most five digits keeps the int from overflowing; "65536" parses and then fails
            // the range check.
            if (port.size() > 5) return std::nullopt;
            int value = 0;
            for (char c : port) {
                if (!isDigit(c)) return std::nullopt;
                value = value * 10 + (c - '0');
            }
            if (value > 65535) return std::nullopt;
            url.m_port = value;
        }
        url.m_host = std::string(host);
    }
    url.m_path = std::string(rest);
    return url;
}

namespace PercentEncoding {

// Malformed escapes have their "%" written as "%25" and other bytes are escaped: "a b%zz" becomes
// "a%20b%25zz".
std::string escapeAddress(std::string_view text) {
    if (hasOnlyAddressCharacters(text)) return std::string(text); // the usual case, copied whole
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' ? isEscapeAt(text, i) : isAddressCharacter(c)) {
            out += c;
        } else {
            appendEscape(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

// Even "%" and reserved characters are escaped unless keep names them: escape("a b/c", "/") gives
// "a%20b/c".
std::string escape(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isUnreserved(c) || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            appendEscape(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

// Bytes other than escapes pass unchanged, "+" too; "%41" decodes to "A", while a lone "%" or a
// result such as "%FF" that is not UTF-8 gives nullopt.
std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (!isEscapeAt(text, i)) return std::nullopt;
        out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        unsigned char b = bytes[i];
        size_t length;
        unsigned codePoint;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            codePoint = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            codePoint = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            codePoint = b & 0x07;
        } else {
            // Continuation bytes (0x80 to 0xBF) and 0xF8 and above cannot start a character.
            return false;
        }
        // A sequence cut off by the end of the text fails.
        if (i + length > size) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // minimum is indexed by length, so "\xC0\x80" (code point 0 in two bytes) and
        // "\xED\xA0\x80" (U+D800) both fail.
        if (codePoint < minimum[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace PercentEncoding
} // namespace platform
