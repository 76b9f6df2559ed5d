#pragma once

#include "platform/ui/views/View.h"

typedef struct _cairo cairo_t;

namespace platform::detail {

// What a kind of view draws itself, in its bounds' coordinates, between its background
// and its subviews: a label's text, an image view's image, a page control's dots, an
// activity indicator's spokes. Other views draw nothing of their own.
void paintContent(const View& view, cairo_t* cairo);

// Where that content lies in the bounds' coordinates (it may stick out of the bounds);
// empty for a view without content of its own.
Rect contentExtent(const View& view);

} // namespace platform::detail
