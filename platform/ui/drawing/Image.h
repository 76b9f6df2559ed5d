#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// An immutable bitmap: pixels in a Cairo ARGB32 surface (premultiplied), shared between
// the images made from one another, shown at `scale` pixels per point.
class Image {
public:
    // Takes a reference to `surface` (which must be an ARGB32 image surface).
    Image(cairo_surface_t* surface, double scale, ImageRenderingMode mode = ImageRenderingMode::Automatic);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The bundle's image of that name: "images/<name>@2x.png" (scale 2), then
    // "images/<name>.png" (scale 1) under the resources folder; ".jpg" files the same
    // way. A name may end in ".png". No such file, or an unreadable one: nullptr.
    static std::shared_ptr<Image> named(const std::string& name);
    // A PNG or JPEG file (@2x in the name gives scale 2); nullptr when unreadable.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
    // PNG or JPEG bytes, recognised by their signature; nullptr for anything else, and for
    // a picture of more than maximumPixelCount pixels, which would take gigabytes (a small
    // file can claim that many: bytes from outside are decoded here).
    static std::shared_ptr<Image> fromData(const Bytes& data, double scale = 1);
    static constexpr long long maximumPixelCount = 64LL * 1024 * 1024;

    // In points: pixels / scale.
    Size size() const;
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    ImageRenderingMode renderingMode() const { return m_renderingMode; }
    // The same pixels in another rendering mode.
    std::shared_ptr<Image> withRenderingMode(ImageRenderingMode mode) const;

    cairo_surface_t* surface() const { return m_surface.get(); }
    // The colour of one pixel (not premultiplied); clear outside the bitmap.
    Color pixelAt(int x, int y) const;

    // Encodings: nullopt when the encoder fails. JPEG quality is 0 (smallest) to 1 (best);
    // JPEG drops transparency (composited over white).
    std::optional<Bytes> pngData() const;
    std::optional<Bytes> jpegData(double quality) const;

private:
    std::shared_ptr<cairo_surface_t> m_surface;
    double m_scale = 1;
    ImageRenderingMode m_renderingMode = ImageRenderingMode::Automatic;
};

} // namespace platform
