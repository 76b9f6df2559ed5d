#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/View.h"

typedef struct _cairo cairo_t;

namespace platform {

// Paints a view tree as a person would see it: frames, transforms, scroll offsets,
// backgrounds, alpha, rounded corners and clipping, borders, gradient layers, images and
// text. The tree is painted as it stands, so a caller lays it out first (a turn of the
// run loop, or layoutIfNeeded) when layout is pending.
class Renderer {
public:
    // Paints `root` and its visible subviews in `cairo`'s user space, taken as points: the
    // root's bounds land at the origin (its own position and transform do not count; its
    // alpha does). The cairo context's state is left as it was.
    static void paint(const View& root, cairo_t* cairo);
    // A transparent bitmap of the root's bounds at `scale` pixels per point (0 or less: the
    // main screen's scale) with the tree painted in it.
    static std::shared_ptr<Image> renderToImage(const View& root, double scale);
    // The same bitmap as PNG bytes; nullopt when it cannot be encoded (an empty root).
    static std::optional<Bytes> renderToPng(const View& root, double scale);

    // Painting in layers, for a window that shows widgets of its own between the views
    // (the desktop's web widgets): the views `isCut` picks cut the painting into layers.
    // A cut falls after the view's own layer (background and content) and before its
    // subviews. Layer 0 is what is painted before the first cut, layer k what is painted
    // after the k-th cut and before the next; painted one over the other they give
    // paint(). Hidden views and their subtrees cut nothing.
    using CutTest = std::function<bool(const View&)>;
    // The cutting views in painting order.
    static std::vector<const View*> cuts(const View& root, const CutTest& isCut);
    static void paintLayer(const View& root, cairo_t* cairo, const CutTest& isCut, std::size_t layer);
};

} // namespace platform
