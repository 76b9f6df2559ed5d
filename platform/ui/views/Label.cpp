/*
 * Stores plain or attributed text and measures it by building a TextLayout from the displayed text
 * and the label's options. displayedFont shrinks the font by bisection until one line fits the
 * bounds; textRect and textLayout use that font, while sizeThatFits uses the font that was set.
 */
#include "platform/ui/views/Label.h"

#include <cmath>

#include "platform/ui/drawing/TextLayout.h"

namespace platform {

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::optional<std::string> text) {
    m_text = std::move(text);
    m_attributedText.reset();
    setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    m_text = text ? std::optional<std::string>(text->string()) : std::nullopt;
    m_attributedText = std::move(text);
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    m_font = font;
    setNeedsLayout();
}

std::optional<AttributedString> Label::attributedText() const {
    if (m_attributedText) return m_attributedText;
    if (!m_text) return std::nullopt;
    return displayedText(m_font);
}

AttributedString Label::displayedText(const Font& font) const {
    if (m_attributedText) return *m_attributedText;
    // Attributed text keeps its own attributes and ignores the given font; plain text (empty when
    // there is none) gets the label's colour, alignment and line break mode.
    return AttributedString(m_text.value_or(""), {font, m_textColor, ParagraphStyle{0, m_alignment, m_lineBreakMode}});
}

std::unique_ptr<TextLayout> Label::layout(const Font& font, std::optional<double> width) const {
    TextLayout::Options options;
    options.font = font;
    options.alignment = m_alignment;
    options.lineBreakMode = m_lineBreakMode;
    options.width = width;
    options.numberOfLines = m_numberOfLines;
    return std::make_unique<TextLayout>(displayedText(font), options);
}

Size Label::measure(const Font& font, std::optional<double> width) const { return layout(font, width)->size(); }

std::unique_ptr<TextLayout> Label::textLayout() const { return layout(displayedFont(), bounds().width()); }

Font Label::displayedFont() const {
    if (!m_adjustsFontSize || m_numberOfLines != 1 || !m_text || m_attributedText) return m_font;
    double available = bounds().width();
    if (measure(m_font, std::nullopt).width <= available) return m_font;
    // The largest size that fits, no smaller than the minimum scale (a point at least).
    double low = std::max(1.0, m_font.pointSize() * m_minimumScaleFactor);
    double high = m_font.pointSize();
    if (measure(m_font.withSize(low), std::nullopt).width > available) return m_font.withSize(low);
    for (int i = 0; i < 30; ++i) {
        double middle = (low + high) / 2;
        if (measure(m_font.withSize(middle), std::nullopt).width <= available) low = middle;
        else high = middle;
    }
    return m_font.withSize(low);
}

Rect Label::textRect() const {
    Rect area = bounds();
    Size text = measure(displayedFont(), area.width());
    // The height is capped at the bounds' height and centred on midY; the width is always the full
    // bounds.
    double height = std::min(text.height, area.height());
    return {area.minX(), area.midY() - height / 2, area.width(), height};
}

Size Label::sizeThatFits(Size size) const {
    std::optional<double> width;
    // Only multi-line labels wrap at a positive proposed width. The result is rounded up, so 42.3
    // by 20.1 gives 43 by 21.
    if (m_numberOfLines != 1 && size.width > 0) width = size.width;
    Size text = measure(m_font, width);
    return {std::ceil(text.width), std::ceil(text.height)};
}

} // namespace platform
