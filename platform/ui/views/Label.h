#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/drawing/AttributedString.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/View.h"

namespace platform {

class TextLayout;

// A view of read-only text: plain text in one font and colour, or attributed text.
// Labels take no touches by default.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    // Setting the text replaces attributed text, and the other way round.
    const std::optional<std::string>& text() const { return m_text; }
    void setText(std::optional<std::string> text);
    // The attributed text given, or the plain text with the label's font, colour and
    // alignment.
    std::optional<AttributedString> attributedText() const;
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { m_lineBreakMode = mode; }
    // 0: as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines) { m_numberOfLines = lines; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { m_adjustsFontSize = adjusts; }
    void setMinimumScaleFactor(double factor) { m_minimumScaleFactor = factor; }

    // The font as drawn: shrunk (down to the minimum scale) when the label adjusts its
    // font size and one line of text is wider than its bounds.
    Font displayedFont() const;
    // Where the text is drawn: vertically centred in the bounds, aligned horizontally.
    Rect textRect() const;
    // The text as drawn in textRect(): in the displayed font, within the bounds' width.
    std::unique_ptr<TextLayout> textLayout() const;
    // The text's size in a width of `size.width` (one line: its natural width).
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const { return sizeThatFits({0, 0}); }

private:
    AttributedString displayedText(const Font& font) const;
    std::unique_ptr<TextLayout> layout(const Font& font, std::optional<double> width) const;
    Size measure(const Font& font, std::optional<double> width) const;

    std::optional<std::string> m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    int m_numberOfLines = 1;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
};

} // namespace platform
