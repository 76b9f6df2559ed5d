#include "platform/render/LayerPainting.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/render/Drawing.h"
#include "platform/ui/views/GradientLayer.h"

namespace platform::detail {
namespace {

// The gradient's axis runs between its unit points, stretched over the bounds; beyond
// the ends the end colours continue.
void fillGradient(cairo_t* cairo, const GradientLayer& gradient, const Rect& bounds) {
    const auto& colors = gradient.colors();
    if (colors.empty()) return;
    auto place = [&](Point unit) {
        return Point{bounds.x() + unit.x * bounds.width(), bounds.y() + unit.y * bounds.height()};
    };
    Point start = place(gradient.startPoint());
    Point end = place(gradient.endPoint());
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    std::vector<double> stops = gradient.effectiveLocations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Color& color = colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stops[i], 0.0, 1.0), color.r, color.g, color.b, color.a);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
}

// The border lies inside the bounds, its outer edge along the rounded shape.
void strokeBorder(cairo_t* cairo, const Layer& layer, const Rect& bounds) {
    double width = std::min(snappedLength(cairo, layer.borderWidth()), std::min(bounds.width(), bounds.height()) / 2);
    if (width <= 0 || layer.borderColor().a <= 0) return;
    cairo_save(cairo);
    addRoundedRect(cairo, bounds, layer.cornerRadius());
    cairo_path_t* outer = cairo_copy_path(cairo);
    addRoundedRect(cairo, bounds.insetBy(width, width), std::max(0.0, layer.cornerRadius() - width));
    cairo_path_t* inner = cairo_copy_path(cairo);
    cairo_new_path(cairo);
    cairo_append_path(cairo, outer);
    cairo_append_path(cairo, inner);
    cairo_path_destroy(outer);
    cairo_path_destroy(inner);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    setSourceColor(cairo, layer.borderColor());
    cairo_fill(cairo);
    cairo_restore(cairo);
}

} // namespace

Rect sublayersExtent(const Layer& layer) {
    Rect extent;
    for (const auto& sublayer : layer.sublayers()) {
        Rect covered = sublayer->bounds();
        if (!sublayer->masksToBounds()) covered = covered.unionWith(sublayersExtent(*sublayer));
        extent = extent.unionWith(covered.offsetBy(sublayer->frame().x(), sublayer->frame().y()));
    }
    return extent;
}

void paintLayer(cairo_t* cairo, const Layer& layer, const Rect& frame, const Color& background,
                const std::function<void()>& content, const std::function<void()>& overlay,
                const std::function<bool()>& painting) {
    // The layer's own painting (background, clip, gradient, border) on whole pixels.
    Rect bounds = snappedToPixels(cairo, frame);
    auto paints = [&] { return !painting || painting(); };
    bool paintsOwn = paints();
    if (paintsOwn && background.a > 0) {
        addRoundedRect(cairo, bounds, layer.cornerRadius());
        setSourceColor(cairo, background);
        cairo_fill(cairo);
    }
    cairo_save(cairo);
    if (layer.masksToBounds()) {
        addRoundedRect(cairo, bounds, layer.cornerRadius());
        cairo_clip(cairo);
    }
    if (paintsOwn) {
        if (content) content();
        if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) fillGradient(cairo, *gradient, bounds);
        for (const auto& sublayer : layer.sublayers()) {
            cairo_save(cairo);
            cairo_translate(cairo, sublayer->frame().x(), sublayer->frame().y());
            paintLayer(cairo, *sublayer, sublayer->bounds(), Color::clear(), {}, {});
            cairo_restore(cairo);
        }
    }
    if (overlay) overlay();
    cairo_restore(cairo);
    if (paints()) strokeBorder(cairo, layer, bounds);
}

} // namespace platform::detail
