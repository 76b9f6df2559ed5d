#include "platform/render/ContentPainting.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Drawing.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/drawing/TextLayout.h"

namespace platform::detail {
namespace {

// The label decides the font (shrunk to fit), the wrapping and the text's place.
void paintLabel(const Label& label, cairo_t* cairo) {
    if (!label.text() || label.text()->empty()) return;
    label.textLayout()->draw(cairo, label.textRect().origin, label.textColor());
}

void paintImageView(const ImageView& view, cairo_t* cairo) {
    if (view.image()) drawImage(cairo, *view.image(), view.imageRect(), view.tintColor());
}

void paintPageControl(const PageControl& control, cairo_t* cairo) {
    for (const auto& dot : control.indicators()) {
        if (dot.image) {
            drawImage(cairo, *dot.image, dot.frame, dot.color);
            continue;
        }
        cairo_new_path(cairo);
        cairo_arc(cairo, dot.frame.midX(), dot.frame.midY(), std::min(dot.frame.width(), dot.frame.height()) / 2, 0,
                  2 * std::numbers::pi);
        setSourceColor(cairo, dot.color);
        cairo_fill(cairo);
    }
}

// A still spinner: twelve round-ended spokes fading round the circle.
void paintActivityIndicator(const ActivityIndicatorView& indicator, cairo_t* cairo) {
    constexpr int spokes = 12;
    const Rect& bounds = indicator.bounds();
    double radius = std::min(bounds.width(), bounds.height()) / 2;
    if (radius <= 0) return;
    Color color = indicator.color();
    cairo_save(cairo);
    cairo_translate(cairo, bounds.midX(), bounds.midY());
    cairo_set_line_width(cairo, radius * 0.18);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        double angle = 2 * std::numbers::pi * spoke / spokes;
        double fade = 1 - 0.75 * spoke / (spokes - 1);
        setSourceColor(cairo, color.withAlpha(color.a * fade));
        cairo_new_path(cairo);
        cairo_move_to(cairo, radius * 0.5 * std::sin(angle), -radius * 0.5 * std::cos(angle));
        cairo_line_to(cairo, radius * 0.9 * std::sin(angle), -radius * 0.9 * std::cos(angle));
        cairo_stroke(cairo);
    }
    cairo_restore(cairo);
}

} // namespace

void paintContent(const View& view, cairo_t* cairo) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) return paintLabel(*label, cairo);
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) return paintImageView(*imageView, cairo);
    if (const auto* pageControl = dynamic_cast<const PageControl*>(&view)) return paintPageControl(*pageControl, cairo);
    if (const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        paintActivityIndicator(*spinner, cairo);
    }
}

Rect contentExtent(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        // A text taller than the label runs on below the place it is given.
        if (!label->text() || label->text()->empty()) return {};
        return {label->textRect().origin, label->textLayout()->size()};
    }
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) return imageView->imageRect();
    if (const auto* pageControl = dynamic_cast<const PageControl*>(&view)) {
        Rect extent;
        for (const auto& dot : pageControl->indicators()) extent = extent.unionWith(dot.frame);
        return extent;
    }
    return {};
}

} // namespace platform::detail
