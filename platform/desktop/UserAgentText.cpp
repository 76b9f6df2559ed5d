#include "platform/desktop/UserAgentText.h"

#include <cstring>

namespace platform::UserAgentText {
namespace {

bool isTokenCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Text a comment may hold as it is: blanks, visible characters other than the
// parentheses and the backslash, and bytes beyond ASCII.
bool isCommentText(unsigned char c) {
    return isBlank(c) || (c >= 0x21 && c <= 0x7E && c != '(' && c != ')' && c != '\\') || c >= 0x80;
}

// Reads a reader's position forward over one part of the grammar; false leaves it anywhere.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    unsigned char next() const { return static_cast<unsigned char>(m_text[m_at]); }

    bool token() {
        std::size_t start = m_at;
        while (!atEnd() && isTokenCharacter(next())) ++m_at;
        return m_at > start;
    }

    bool product() {
        if (!token()) return false;
        if (atEnd() || next() != '/') return true;
        ++m_at;
        return token();
    }

    // "(" followed by text, escaped characters and nested comments, up to its ")".
    bool comment() {
        int depth = 0;
        while (!atEnd()) {
            unsigned char c = next();
            ++m_at;
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return true;
            } else if (c == '\\') {
                if (atEnd() || !(isBlank(next()) || (next() >= 0x21 && next() != 0x7F))) return false;
                ++m_at;
            } else if (!isCommentText(c)) {
                return false;
            }
        }
        return false;
    }

    void blanks() {
        while (!atEnd() && isBlank(next())) ++m_at;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

bool isValid(std::string_view text) {
    Reader reader(text);
    if (!reader.product()) return false;
    while (!reader.atEnd()) {
        // WebKitGTK takes blanks between the parts as optional: two products are apart
        // anyway, since a product's token ends only at a character that is no token's.
        reader.blanks();
        if (reader.atEnd()) return false;
        if (!(reader.next() == '(' ? reader.comment() : reader.product())) return false;
    }
    return true;
}

std::optional<std::string> sendable(std::string_view wanted, std::string_view defaultAgent) {
    if (isValid(wanted)) return std::string(wanted);
    if (wanted.size() > defaultAgent.size() && wanted.substr(0, defaultAgent.size()) == defaultAgent) {
        std::string separated = std::string(defaultAgent) + " " + std::string(wanted.substr(defaultAgent.size()));
        if (isValid(separated)) return separated;
    }
    return std::nullopt;
}

} // namespace platform::UserAgentText
