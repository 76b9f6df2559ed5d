/*
 * Keeps UTF-8 text with an ordered list of attribute runs; append shifts the other string's runs
 * by this one's length and merges equal neighbours, and the lookups scan the runs from the front.
 */
#include "platform/ui/drawing/AttributedString.h"

namespace platform {

AttributedString::AttributedString(std::string text, TextAttributes attributes) : m_text(std::move(text)) {
    m_runs.push_back({0, m_text.size(), std::move(attributes)});
}

void AttributedString::append(const AttributedString& other) {
    std::size_t offset = m_text.size();
    m_text += other.m_text;
    for (const Run& run : other.m_runs) {
        // Equal neighbouring attributes merge: "ab" and "cd", both bold, give one run of length 4
        // at 0.
        if (!m_runs.empty() && m_runs.back().attributes == run.attributes) {
            m_runs.back().length += run.length;
        } else {
            m_runs.push_back({offset + run.start, run.length, run.attributes});
        }
    }
}

TextAttributes AttributedString::attributesAt(std::size_t offset) const {
    for (const Run& run : m_runs) {
        if (offset >= run.start && offset < run.start + run.length) return run.attributes;
    }
    // Any offset that no run covers, such as the text's length or the zero-length run of an empty
    // text, falls back to the first run.
    return m_runs.empty() ? TextAttributes{} : m_runs.front().attributes;
}

std::optional<ParagraphStyle> AttributedString::paragraphStyle() const {
    for (const Run& run : m_runs) {
        if (run.attributes.paragraphStyle) return run.attributes.paragraphStyle;
    }
    return std::nullopt;
}

} // namespace platform
