#pragma once

#include <functional>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/views/Layer.h"

typedef struct _cairo cairo_t;

namespace platform::detail {

// Paints a layer over `bounds` (in cairo's user space) in the platform's order: the
// background in the layer's rounded shape; then, clipped to that shape when the layer
// masks to bounds, the owner's `content`, the layer's own drawing (a gradient), its
// sublayers and the owner's `overlay` (a view's subviews); the border over all of it.
// `painting`, when given, says before each of those parts whether it is painted (a window
// painting in layers shows only some of them); the overlay is always run.
void paintLayer(cairo_t* cairo, const Layer& layer, const Rect& bounds, const Color& background,
                const std::function<void()>& content, const std::function<void()>& overlay,
                const std::function<bool()>& painting = {});

// What a layer's sublayers cover (in the layer's coordinates), including their own
// sublayers where they do not clip; empty without sublayers.
Rect sublayersExtent(const Layer& layer);

} // namespace platform::detail
