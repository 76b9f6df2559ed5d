#include "platform/render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>
#include <optional>

#include "platform/ui/drawing/ImageContext.h"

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
    bool shapeOnly = image.renderingMode() == ImageRenderingMode::AlwaysTemplate;
    paintImage(cairo, image, rect, 1, shapeOnly ? std::optional<Color>(tint) : std::nullopt);
}

} // namespace platform::detail
