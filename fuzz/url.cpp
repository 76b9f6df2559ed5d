// Addresses and percent coding, as pages, pushes and redirects hand them over.
#include <cstdlib>

#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/Redaction.h"
#include "platform/foundation/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = parvela::fuzz::textOf(data, size);
    if (auto url = platform::Url::fromString(text)) {
        if (url->absoluteString() != text) std::abort(); // kept exactly as given
    }
    std::string escaped = platform::PercentEncoding::escapeAddress(text);
    // Escaping leaves no character an address may not hold.
    for (unsigned char c : escaped) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>') std::abort();
    }
    std::string component = platform::PercentEncoding::escape(text, "/?");
    auto decoded = platform::PercentEncoding::decode(component);
    if (platform::PercentEncoding::isValidUtf8(text) && decoded != std::optional<std::string>(text)) std::abort();
    platform::PercentEncoding::decode(text);
    std::string redacted = platform::withoutAccessToken(text);
    if (redacted.size() > text.size()) std::abort();
    return 0;
}
