#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Font.h"

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    double lineSpacing = 0; // extra space between lines, in points
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    bool operator==(const ParagraphStyle&) const = default;
};

// The attributes of a run of text; an absent one takes the label's own.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    bool operator==(const TextAttributes&) const = default;
};

// UTF-8 text in runs of attributes. Runs cover the text in order, without gaps.
class AttributedString {
public:
    struct Run {
        std::size_t start = 0; // byte offset
        std::size_t length = 0; // bytes
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    const std::vector<Run>& runs() const { return m_runs; }
    void append(const AttributedString& other);
    // The attributes in force at a byte offset (the first run's for an empty text).
    TextAttributes attributesAt(std::size_t offset) const;
    // The paragraph style of the whole text: the first run's that has one.
    std::optional<ParagraphStyle> paragraphStyle() const;

    bool operator==(const AttributedString&) const = default;

private:
    std::string m_text;
    std::vector<Run> m_runs;
};

} // namespace platform
