/*
 * Case folding and trimming for ASCII only: only A to Z are lowered, so every other byte,
 * including non-ASCII ones, is compared exactly as it is.
 */
#include "platform/net/AsciiText.h"

#include <algorithm>

namespace platform::ascii {

namespace {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowered);
    return result;
}

// Texts of different lengths never match, as the four-iterator std::equal compares lengths too.
bool equalsIgnoringCase(std::string_view text, std::string_view other) {
    return std::equal(text.begin(), text.end(), other.begin(), other.end(),
                      [](char a, char b) { return lowered(a) == lowered(b); });
}

// The second text is not lowered: if it holds an upper-case letter, no text matches it.
bool lowercasedEquals(std::string_view text, std::string_view lowercaseText) {
    return std::equal(text.begin(), text.end(), lowercaseText.begin(), lowercaseText.end(),
                      [](char a, char b) { return lowered(a) == b; });
}

// Only spaces and tabs are removed; an all-blank text gives an empty view, and the result points
// into the caller's buffer.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace platform::ascii
