#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ContentPainting.h"
#include "platform/render/LayerPainting.h"
#include "platform/ui/drawing/Screen.h"

namespace platform {
namespace {

// Glyphs and antialiased edges may spill a little past the rectangles that place them.
constexpr double inkMargin = 2;

bool isVisible(const View& view) { return !view.isHidden() && view.alpha() > 0; }

// From a view's bounds' coordinates to its superview's: the bounds' origin (the scroll
// offset) and middle, then the transform about the centre, then the centre's place.
AffineTransform placement(const View& view) {
    const Rect& bounds = view.bounds();
    return AffineTransform::translation(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2)
        .concatenating(view.transform())
        .concatenating(AffineTransform::translation(view.center().x, view.center().y));
}

// What a view's painting can reach, in its bounds' coordinates: the bounds, and unless it
// clips to them, its content, sublayers and visible subviews wherever they stick out.
Rect paintedExtent(const View& view) {
    Rect extent = view.bounds();
    if (view.clipsToBounds()) return extent;
    extent = extent.unionWith(detail::contentExtent(view)).unionWith(detail::sublayersExtent(view.layer()));
    for (const auto& subview : view.subviews()) {
        if (isVisible(*subview)) extent = extent.unionWith(placement(*subview).apply(paintedExtent(*subview)));
    }
    return extent;
}

// One painting of a tree, whole or one of its layers (see Renderer::paintLayer).
struct Painting {
    cairo_t* cairo;
    const Renderer::CutTest* isCut = nullptr;
    std::size_t layer = 0;
    // Cuts met so far.
    std::size_t passed = 0;

    bool paints() const { return passed == layer; }
    bool isDone() const { return passed > layer; }
};

// A view is painted when shown and its placement does not collapse it to a line or a
// point (Cairo refuses a matrix that cannot be inverted).
bool isPainted(const View& view, const AffineTransform& place) {
    return isVisible(view) && place.a * place.d - place.b * place.c != 0;
}

// Paints a view whose bounds' coordinates are cairo's user space: its layer with the
// kind's content, then the subviews in order. A translucent view is painted as one group
// at its alpha (so that overlapping subviews do not show through each other); the group
// covers only what the view can reach, not the whole target.
void paintInOwnSpace(const View& view, Painting& painting);

void paintPlaced(const View& view, Painting& painting) {
    AffineTransform place = placement(view);
    if (painting.isDone() || !isPainted(view, place)) return;
    cairo_t* cairo = painting.cairo;
    cairo_save(cairo);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, place.a, place.b, place.c, place.d, place.tx, place.ty);
    cairo_transform(cairo, &matrix);
    paintInOwnSpace(view, painting);
    cairo_restore(cairo);
}

void paintInOwnSpace(const View& view, Painting& painting) {
    cairo_t* cairo = painting.cairo;
    bool translucent = view.alpha() < 1;
    if (translucent) {
        cairo_save(cairo);
        Rect reach = paintedExtent(view).insetBy(-inkMargin, -inkMargin);
        cairo_rectangle(cairo, reach.x(), reach.y(), reach.width(), reach.height());
        cairo_clip(cairo);
        cairo_push_group(cairo);
    }
    detail::paintLayer(
        cairo, view.layer(), view.bounds(), view.backgroundColor(), [&] { detail::paintContent(view, cairo); },
        [&] {
            if (painting.isCut && (*painting.isCut)(view)) ++painting.passed;
            for (const auto& subview : view.subviews()) paintPlaced(*subview, painting);
        },
        [&] { return painting.paints(); });
    if (translucent) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, view.alpha());
        cairo_restore(cairo);
    }
}

void paintRoot(const View& root, Painting& painting) {
    if (!isVisible(root)) return;
    cairo_save(painting.cairo);
    cairo_translate(painting.cairo, -root.bounds().x(), -root.bounds().y());
    paintInOwnSpace(root, painting);
    cairo_restore(painting.cairo);
}

void collectCuts(const View& view, const Renderer::CutTest& isCut, std::vector<const View*>& cuts) {
    if (isCut(view)) cuts.push_back(&view);
    for (const auto& subview : view.subviews()) {
        if (isPainted(*subview, placement(*subview))) collectCuts(*subview, isCut, cuts);
    }
}

} // namespace

void Renderer::paint(const View& root, cairo_t* cairo) {
    Painting painting{cairo};
    paintRoot(root, painting);
}

std::vector<const View*> Renderer::cuts(const View& root, const CutTest& isCut) {
    std::vector<const View*> cuts;
    if (isVisible(root)) collectCuts(root, isCut, cuts);
    return cuts;
}

void Renderer::paintLayer(const View& root, cairo_t* cairo, const CutTest& isCut, std::size_t layer) {
    Painting painting{cairo, &isCut, layer};
    paintRoot(root, painting);
}

// Painted straight into the image's own bitmap: a screen's worth of pixels is not worth
// copying (an image context would hand out a copy).
std::shared_ptr<Image> Renderer::renderToImage(const View& root, double scale) {
    double pixelsPerPoint = scale > 0 ? scale : Screen::main().scale();
    auto pixels = [&](double points) { return std::max(0, static_cast<int>(std::ceil(points * pixelsPerPoint))); };
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(root.bounds().width()), pixels(root.bounds().height()));
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, pixelsPerPoint, pixelsPerPoint);
    paint(root, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    auto image = std::make_shared<Image>(surface, pixelsPerPoint);
    cairo_surface_destroy(surface); // the image holds its own reference
    return image;
}

std::optional<Bytes> Renderer::renderToPng(const View& root, double scale) {
    return renderToImage(root, scale)->pngData();
}

} // namespace platform
