#pragma once

#include <string_view>

#include "platform/foundation/UrlRequest.h" // Bytes

// Checks made on text from outside before it reaches a parser. The parsers, and the
// conversions into Value, recurse; and the property-list library aborts the process on
// some malformed binary input instead of failing. What these checks refuse is refused as
// unreadable.
namespace platform::parserGuard {

// How deep arrays and dictionaries may nest.
inline constexpr int maxNesting = 512;

// False when the JSON text opens more than maxNesting brackets at once.
bool jsonSafeToParse(std::string_view text);

// The deepest nesting of arrays and dictionaries that the property-list library builds
// from XML text, reading tags as it does.
int xmlNesting(std::string_view text);

// False when the property list nests deeper than maxNesting; for binary lists also when
// objects refer to themselves, when a dictionary key is no text or holds NUL, or when the
// structure cannot be followed.
bool propertyListSafeToParse(const Bytes& bytes);

} // namespace platform::parserGuard
