/*
 * Computes where content is drawn for each content mode: stretched to the bounds, scaled uniformly
 * and centred, or kept at its own size and pinned to an edge, a corner or the centre.
 */
#include "platform/ui/drawing/ContentMode.h"

#include <algorithm>

namespace platform {

Rect contentRect(ContentMode mode, Size content, const Rect& bounds) {
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A zero or negative content size cannot be scaled, so the result is a zero-size rectangle
        // at the bounds' centre.
        if (content.width <= 0 || content.height <= 0) return {bounds.center(), Size{}};
        double sx = bounds.width() / content.width;
        double sy = bounds.height() / content.height;
        // Content 100x50 in bounds 200x200 gives sx 2 and sy 4; fit takes 2 and draws 200x100 at
        // (0,50), while fill takes 4 and draws 400x200 at (-100,0).
        double factor = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        Size drawn = content * factor;
        return {bounds.midX() - drawn.width / 2, bounds.midY() - drawn.height / 2, drawn.width, drawn.height};
    }
    default:
        break;
    }
    // The fixed placements keep the content's own size.
    double left = bounds.minX();
    double centredX = bounds.midX() - content.width / 2;
    double right = bounds.maxX() - content.width;
    double top = bounds.minY();
    double centredY = bounds.midY() - content.height / 2;
    double bottom = bounds.maxY() - content.height;
    Point origin;
    switch (mode) {
    case ContentMode::Top: origin = {centredX, top}; break;
    case ContentMode::Bottom: origin = {centredX, bottom}; break;
    case ContentMode::Left: origin = {left, centredY}; break;
    case ContentMode::Right: origin = {right, centredY}; break;
    case ContentMode::TopLeft: origin = {left, top}; break;
    case ContentMode::TopRight: origin = {right, top}; break;
    case ContentMode::BottomLeft: origin = {left, bottom}; break;
    case ContentMode::BottomRight: origin = {right, bottom}; break;
    // Center, and any mode not listed above, centres the content on both axes.
    default: origin = {centredX, centredY}; break;
    }
    return {origin, content};
}

} // namespace platform
