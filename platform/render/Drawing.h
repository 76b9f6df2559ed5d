#pragma once

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Image.h"

typedef struct _cairo cairo_t;

// Small Cairo steps the painters share. User space is in points.
namespace platform::detail {

void setSourceColor(cairo_t* cairo, const Color& color);
// A rectangle whose corners are quarter circles of `radius` (at most half the shorter
// side; 0: square corners), as a new path.
void addRoundedRect(cairo_t* cairo, const Rect& rect, double radius);
// The rectangle with its edges moved to the nearest device pixels, so that what fills it
// or lines it comes out crisp instead of spread over two half-covered pixels. Unchanged
// where the user space is rotated or skewed; a rectangle that is not empty keeps at least
// one pixel each way (a hairline stays).
Rect snappedToPixels(cairo_t* cairo, const Rect& rect);
// A horizontal length in whole device pixels (at least one for a length that is not 0).
double snappedLength(cairo_t* cairo, double length);
// The whole image stretched into `rect`. An image in the template rendering mode only
// lends its shape: its opaque parts are painted in `tint`.
void drawImage(cairo_t* cairo, const Image& image, const Rect& rect, const Color& tint);

} // namespace platform::detail
