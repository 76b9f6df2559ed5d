#include "platform/foundation/TextBounds.h"

namespace platform {

std::size_t utf8CutPoint(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t cut = maxBytes;
    // Back off continuation bytes (10xxxxxx), at most the three a character can have.
    for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++step) --cut;
    return cut;
}

std::string boundedText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::string cut(text.substr(0, utf8CutPoint(text, maxBytes)));
    return cut + "...";
}

} // namespace platform
