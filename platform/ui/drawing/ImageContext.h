#pragma once

#include <memory>
#include <optional>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/Image.h"

typedef struct _cairo cairo_t;

namespace platform {

// An opaque context starts black, a transparent one clear.
enum class Opacity { Transparent, Opaque };

// A bitmap to draw into, in points, that becomes an Image.
class ImageContext {
public:
    // The scale that stands for the main screen's.
    static constexpr double screenScale = 0;

    // `scale` pixels per point; screenScale (or any value not above 0): the main screen's.
    ImageContext(Size size, Opacity opacity, double scale);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return m_size; }
    double scale() const { return m_scale; }
    // Cairo in points (already scaled), for drawing this class does not offer.
    cairo_t* cairo() const { return m_cairo; }

    void fillRect(const Rect& rect, const Color& color);
    // The whole image stretched into `rect`, composited over what is there.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // A snapshot of the pixels so far.
    std::shared_ptr<Image> image() const;

private:
    Size m_size;
    double m_scale = 1;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

// The whole image stretched into `rect` of a Cairo context whose user space is points, at
// `alpha`. With a tint, only the image's shape shows, painted in the tint.
void paintImage(cairo_t* cairo, const Image& image, const Rect& rect, double alpha = 1,
                const std::optional<Color>& tint = std::nullopt);

} // namespace platform
