/*
 * Builds a PangoLayout from an AttributedString and Options on one shared, unhinted, 72-dpi Pango
 * context, so point sizes become Pango units divided by PANGO_SCALE. The constructor applies the
 * base font, per-run font and colour attributes, paragraph spacing and alignment. Only when a
 * width is given does it set wrapping and ellipsizing. size() and lineCount() then measure the
 * laid-out lines, capped at the line limit, and draw() renders the same layout into a Cairo
 * context. The static sizeOfText helpers build a temporary layout just to measure it.
 */
#include "platform/ui/drawing/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace platform {
namespace {

// One Pango context for all text of the main thread: 72 units per inch so that a font
// size in points is a size in user units, and no hinting so that sizes do not depend on
// the output.
PangoContext* sharedContext() {
    // Created on the first call through static initialization and reused afterwards; it is never
    // freed.
    static PangoContext* context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(made, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(made, options);
        cairo_font_options_destroy(options);
        return made;
    }();
    return context;
}

// The caller owns the returned description and must free it. Pango's layout and attribute setters
// copy it, which is why callers here free it right away.
PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    switch (font.weight()) {
    case Font::Weight::Light: weight = PANGO_WEIGHT_LIGHT; break;
    case Font::Weight::Regular: weight = PANGO_WEIGHT_NORMAL; break;
    case Font::Weight::Medium: weight = PANGO_WEIGHT_MEDIUM; break;
    case Font::Weight::Bold: weight = PANGO_WEIGHT_BOLD; break;
    }
    pango_font_description_set_weight(description, weight);
    // Absolute size is in user-space units, so 17 points becomes 17 × PANGO_SCALE whatever the
    // resolution.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    return description;
}

// Maps a 0–1 component to Pango's 16-bit range with rounding: 0.5 gives 32767.5 + 0.5, which is
// 32768. Values outside 0–1 clamp first.
guint16 channel(double component) { return static_cast<guint16>(std::clamp(component, 0.0, 1.0) * 65535 + 0.5); }

void addRunAttributes(PangoAttrList* list, const AttributedString::Run& run) {
    auto place = [&](PangoAttribute* attribute) {
        // Pango reads these indices as byte offsets into the layout's UTF-8 text, so run.start and
        // run.length are used as bytes.
        attribute->start_index = static_cast<guint>(run.start);
        attribute->end_index = static_cast<guint>(run.start + run.length);
        // The list takes ownership of each inserted attribute.
        pango_attr_list_insert(list, attribute);
    };
    if (run.attributes.font) {
        PangoFontDescription* description = describe(*run.attributes.font);
        place(pango_attr_font_desc_new(description));
        pango_font_description_free(description);
    }
    if (const auto& color = run.attributes.foregroundColor) {
        place(pango_attr_foreground_new(channel(color->r), channel(color->g), channel(color->b)));
        // Pango keeps colour and alpha as separate attributes, so both cover the same range.
        place(pango_attr_foreground_alpha_new(channel(color->a)));
    }
}

} // namespace

TextLayout::TextLayout(const AttributedString& text, const Options& options) {
    m_layout = pango_layout_new(sharedContext());
    pango_layout_set_text(m_layout, text.string().c_str(), static_cast<int>(text.length()));

    PangoFontDescription* description = describe(options.font);
    pango_layout_set_font_description(m_layout, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : text.runs()) addRunAttributes(attributes, run);
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);

    // Attributed text brings its own paragraph style; plain text takes the options'.
    ParagraphStyle paragraph{0, options.alignment, options.lineBreakMode};
    // A style on the text replaces all three options, including line spacing, which plain text
    // leaves at 0.
    if (auto style = text.paragraphStyle()) paragraph = *style;
    pango_layout_set_spacing(m_layout, static_cast<int>(paragraph.lineSpacing * PANGO_SCALE));
    switch (paragraph.alignment) {
    case TextAlignment::Center: pango_layout_set_alignment(m_layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(m_layout, PANGO_ALIGN_RIGHT); break;
    // Justified leaves Pango's alignment at its default (left) and only turns justification on.
    case TextAlignment::Justified: pango_layout_set_justify(m_layout, true); break;
    default: pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT); break;
    }

    if (options.width) {
        // Negative widths clamp to 0. Without a width the layout stays unbounded, so lines break
        // only at line breaks and no ellipsis applies.
        pango_layout_set_width(m_layout, static_cast<int>(std::max(0.0, *options.width) * PANGO_SCALE));
        // Every mode other than CharWrap, including the truncating ones, wraps at words and falls
        // back to characters for words wider than the line.
        pango_layout_set_wrap(m_layout, paragraph.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                                          : PANGO_WRAP_WORD_CHAR);
        PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
        switch (paragraph.lineBreakMode) {
        case LineBreakMode::TruncateHead: ellipsis = PANGO_ELLIPSIZE_START; break;
        case LineBreakMode::TruncateMiddle: ellipsis = PANGO_ELLIPSIZE_MIDDLE; break;
        case LineBreakMode::TruncateTail: ellipsis = PANGO_ELLIPSIZE_END; break;
        default: break;
        }
        // Pango ellipsizes to one line unless given a line count; without a limit the text
        // wraps in full and nothing is cut.
        if (options.numberOfLines > 0) {
            pango_layout_set_ellipsize(m_layout, ellipsis);
            // A negative height asks Pango for at most that many lines before it ellipsizes:
            // numberOfLines 2 becomes -2.
            pango_layout_set_height(m_layout, -options.numberOfLines);
        }
    }
    // The limit is kept even without a width, because lineCount and size still cap by it.
    m_maximumLines = options.numberOfLines;
}

TextLayout::~TextLayout() {
    if (m_layout) g_object_unref(m_layout);
}

int TextLayout::lineCount() const {
    int lines = pango_layout_get_line_count(m_layout);
    return m_maximumLines > 0 ? std::min(lines, m_maximumLines) : lines;
}

Size TextLayout::size() const {
    // Only the lines shown count (without an ellipsis Pango keeps the others).
    int shown = lineCount();
    PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
    int left = 0, right = 0, bottom = 0;
    int line = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
        // The first line seeds the extents, because alignment can offset logical.x; starting from
        // 0 would give a wrong minimum.
        if (line == 0) {
            left = logical.x;
            right = logical.x + logical.width;
        }
        left = std::min(left, logical.x);
        right = std::max(right, logical.x + logical.width);
        // bottom ends as the last shown line's bottom edge, so the height is measured from the
        // layout's top.
        bottom = logical.y + logical.height;
        ++line;
    } while (line < shown && pango_layout_iter_next_line(iterator));
    pango_layout_iter_free(iterator);
    // An empty layout still reports one line whose extents may carry an x offset. Setting right to
    // left makes the width 0 while the line's height stays.
    if (pango_layout_get_character_count(m_layout) == 0) right = left;
    return {double(right - left) / PANGO_SCALE, double(bottom) / PANGO_SCALE};
}

void TextLayout::draw(cairo_t* cairo, Point origin, const Color& color) const {
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, color.a);
    // Pango draws with the layout's top-left corner at the current point, so origin is a corner,
    // not a baseline.
    cairo_move_to(cairo, origin.x, origin.y);
    pango_cairo_show_layout(cairo, m_layout);
    cairo_restore(cairo);
}

Size TextLayout::sizeOfText(const Font& font, const std::string& text) {
    Options options;
    options.font = font;
    // numberOfLines 0 removes the default one-line cap. With no width, the text takes one line per
    // paragraph.
    options.numberOfLines = 0;
    return TextLayout(AttributedString(text), options).size();
}

Size TextLayout::sizeOfText(const Font& font, const std::string& text, double width) {
    Options options;
    options.font = font;
    options.numberOfLines = 0;
    options.lineBreakMode = LineBreakMode::WordWrap;
    options.width = width;
    return TextLayout(AttributedString(text), options).size();
}

// The height of a single laid-out line of "X" in the font.
double TextLayout::lineHeight(const Font& font) { return sizeOfText(font, "X").height; }

} // namespace platform
