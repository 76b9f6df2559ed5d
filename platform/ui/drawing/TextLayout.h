#pragma once

#include <pango/pango.h>

#include <optional>
#include <string>

#include "platform/ui/drawing/AttributedString.h"
#include "platform/ui/drawing/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

// Attributed text laid out by Pango in points: what a label measures and what the
// renderer draws, so both agree.
class TextLayout {
public:
    struct Options {
        Font font = Font::systemFont(17); // for runs without a font
        TextAlignment alignment = TextAlignment::Natural;
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
        std::optional<double> width; // wrap (or truncate) at this width; none: one line per paragraph
        int numberOfLines = 1; // 0: no limit
    };

    TextLayout(const AttributedString& text, const Options& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Plain text in one font: on one line (line breaks still break), or wrapped at word
    // boundaries within `width` (longer words at characters).
    static Size sizeOfText(const Font& font, const std::string& text);
    static Size sizeOfText(const Font& font, const std::string& text, double width);
    // The distance between baselines of single-spaced lines.
    static double lineHeight(const Font& font);

    // The size of the laid-out text (width of the widest line).
    Size size() const;
    int lineCount() const;
    // Draws the text with its top-left corner at `origin`, in `color` where a run has none.
    void draw(cairo_t* cairo, Point origin, const Color& color) const;

private:
    PangoLayout* m_layout = nullptr;
    int m_maximumLines = 0;
};

} // namespace platform
