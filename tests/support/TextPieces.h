#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/UrlRequest.h"

namespace parvela::test {

// The bytes of a text, as a body or a file's content.
inline platform::Bytes bytesOf(std::string_view text) { return platform::Bytes(text.begin(), text.end()); }

// `piece` written `count` times over: the long and deeply nested inputs of the limit tests.
inline std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

} // namespace parvela::test
