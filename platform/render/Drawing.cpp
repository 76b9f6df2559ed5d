#include "platform/render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace platform::detail {

void setSourceColor(cairo_t* cairo, const Color& color) {
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, color.a);
}

void addRoundedRect(cairo_t* cairo, const Rect& rect, double radius) {
    cairo_new_path(cairo);
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    constexpr double quarter = std::numbers::pi / 2;
    cairo_arc(cairo, rect.maxX() - r, rect.minY() + r, r, -quarter, 0);
    cairo_arc(cairo, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cairo, rect.minX() + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cairo, rect.minX() + r, rect.minY() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

void drawImage(cairo_t* cairo, const Image& image, const Rect& rect, const Color& tint) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || rect.isEmpty()) return;
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.x(), rect.y());
    cairo_scale(cairo, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    cairo_pattern_t* pixels = cairo_pattern_create_for_surface(image.surface());
    // Edge pixels repeat outwards so that a scaled image has no faded border.
    cairo_pattern_set_extend(pixels, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pixels, CAIRO_FILTER_GOOD);
    if (image.renderingMode() == ImageRenderingMode::AlwaysTemplate) {
        setSourceColor(cairo, tint);
        cairo_mask(cairo, pixels);
    } else {
        cairo_set_source(cairo, pixels);
        cairo_paint(cairo);
    }
    cairo_pattern_destroy(pixels);
    cairo_restore(cairo);
}

} // namespace platform::detail
