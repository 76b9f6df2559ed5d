#include "platform/render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>
#include <optional>

#include "platform/ui/drawing/ImageContext.h"

namespace platform::detail {

void setSourceColor(cairo_t* cairo, const Color& color) {
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, color.a);
}

namespace {

// The device scale of the surface painted on: the window's pixels per point, which the
// user space's matrix does not hold.
Point surfaceScale(cairo_t* cairo) {
    double x = 1, y = 1;
    cairo_surface_get_device_scale(cairo_get_group_target(cairo), &x, &y);
    return {x, y};
}

// Both ends on the nearest pixel, keeping at least one between them when they were apart.
void snapEnds(double& low, double& high) {
    bool apart = high > low;
    low = std::round(low);
    high = std::round(high);
    if (apart && high <= low) high = low + 1;
}

} // namespace

Rect snappedToPixels(cairo_t* cairo, const Rect& rect) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    if (matrix.xy != 0 || matrix.yx != 0 || rect.isEmpty()) return rect;
    Point scale = surfaceScale(cairo);
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cairo, &x0, &y0);
    cairo_user_to_device(cairo, &x1, &y1);
    x0 *= scale.x, x1 *= scale.x, y0 *= scale.y, y1 *= scale.y;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    snapEnds(x0, x1);
    snapEnds(y0, y1);
    x0 /= scale.x, x1 /= scale.x, y0 /= scale.y, y1 /= scale.y;
    cairo_device_to_user(cairo, &x0, &y0);
    cairo_device_to_user(cairo, &x1, &y1);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

double snappedLength(cairo_t* cairo, double length) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    double pixelsPerUnit = std::abs(matrix.xx) * surfaceScale(cairo).x;
    if (length <= 0 || matrix.xy != 0 || matrix.yx != 0 || pixelsPerUnit <= 0) return length;
    return std::max(1.0, std::round(length * pixelsPerUnit)) / pixelsPerUnit;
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
    paintImage(cairo, image, snappedToPixels(cairo, rect), 1, shapeOnly ? std::optional<Color>(tint) : std::nullopt);
}

} // namespace platform::detail
