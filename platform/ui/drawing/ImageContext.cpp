/*
 * Wraps a Cairo ARGB32 image surface sized in pixels (points times scale) with a context whose
 * user space is points, so callers draw in points. paintImage is the shared routine that stretches
 * an Image into a rectangle, and drawImage passes this context's Cairo to it. image() copies the
 * current pixels into a new Image that carries the same scale. The constructor blackens the
 * surface when Opaque, and only then installs the scale transform; later drawing saves and
 * restores around that transform.
 */
#include "platform/ui/drawing/ImageContext.h"

#include <cairo.h>

#include <cmath>

#include "platform/ui/drawing/Screen.h"

namespace platform {

ImageContext::ImageContext(Size size, Opacity opacity, double scale)
    : m_size(size), m_scale(scale > 0 ? scale : Screen::main().scale()) {
    // Pixel sizes round up so partial pixels are kept: 10.5 × 2 points at scale 3 gives ceil(31.5)
    // = 32 by 6 pixels. Negative sizes clamp to 0.
    int width = std::max(0, static_cast<int>(std::ceil(size.width * m_scale)));
    int height = std::max(0, static_cast<int>(std::ceil(size.height * m_scale)));
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cairo = cairo_create(m_surface);
    // A new Cairo image surface starts fully transparent, which covers the Transparent case. The
    // black paint runs before cairo_scale, at the identity transform.
    if (opacity == Opacity::Opaque) {
        cairo_set_source_rgb(m_cairo, 0, 0, 0);
        cairo_paint(m_cairo);
    }
    cairo_scale(m_cairo, m_scale, m_scale);
}

ImageContext::~ImageContext() {
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

void ImageContext::fillRect(const Rect& rect, const Color& color) {
    cairo_save(m_cairo);
    cairo_set_source_rgba(m_cairo, color.r, color.g, color.b, color.a);
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void ImageContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    paintImage(m_cairo, image, rect, alpha);
}

void paintImage(cairo_t* cairo, const Image& image, const Rect& rect, double alpha, const std::optional<Color>& tint) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || rect.isEmpty()) return;
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.x(), rect.y());
    // After the translate, this maps the image's pixel grid onto rect: a 100-pixel-wide image
    // drawn into a 50-point rect gets an x scale of 0.5.
    cairo_scale(cairo, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    cairo_pattern_t* pixels = cairo_pattern_create_for_surface(image.surface());
    // Edge pixels repeat outwards so that a scaled image has no faded border.
    cairo_pattern_set_extend(pixels, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pixels, CAIRO_FILTER_GOOD);
    // With a tint, the image's alpha becomes a mask for a solid colour, and alpha multiplies the
    // tint's own alpha.
    if (tint) {
        cairo_set_source_rgba(cairo, tint->r, tint->g, tint->b, tint->a * alpha);
        cairo_mask(cairo, pixels);
    } else {
        cairo_set_source(cairo, pixels);
        cairo_paint_with_alpha(cairo, alpha);
    }
    cairo_pattern_destroy(pixels);
    cairo_restore(cairo);
}

std::shared_ptr<Image> ImageContext::image() const {
    // Flushing makes pending drawing reach the pixels before they are read. The SOURCE operator
    // below replaces pixels rather than blending them, so the copy is exact.
    cairo_surface_flush(m_surface);
    int width = cairo_image_surface_get_width(m_surface);
    int height = cairo_image_surface_get_height(m_surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(copy);
    cairo_set_source_surface(cairo, m_surface, 0, 0);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    auto image = std::make_shared<Image>(copy, m_scale);
    cairo_surface_destroy(copy);
    return image;
}

} // namespace platform
