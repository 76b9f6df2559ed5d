/*
 * Wraps a Cairo image surface in a shared pointer whose deleter releases the reference the
 * constructor takes, so images made with withRenderingMode share one bitmap. Loading goes from
 * named to fromFile to fromData, and pixel reads go straight to the surface's memory.
 */
#include "platform/ui/drawing/Image.h"

#include <cairo.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/Bundle.h"

namespace platform {

// A scale of zero or below becomes 1, so size never divides by zero.
Image::Image(cairo_surface_t* surface, double scale, ImageRenderingMode mode)
    : m_surface(cairo_surface_reference(surface), cairo_surface_destroy), m_scale(scale > 0 ? scale : 1),
      m_renderingMode(mode) {}

Image::~Image() = default;

int Image::pixelWidth() const { return cairo_image_surface_get_width(m_surface.get()); }
int Image::pixelHeight() const { return cairo_image_surface_get_height(m_surface.get()); }

Size Image::size() const { return {pixelWidth() / m_scale, pixelHeight() / m_scale}; }

std::shared_ptr<Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    return std::make_shared<Image>(m_surface.get(), m_scale, mode);
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    // Flushes first so that pending Cairo drawing is in the bytes; each pixel is one native 32-bit
    // word, with alpha in the top byte.
    cairo_surface_flush(m_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double alpha = ((pixel >> 24) & 0xff) / 255.0;
    if (alpha == 0) return Color::clear();
    // Undoes premultiplication: red 0x80 at alpha 0x80 reads back as red 1.
    auto component = [&](int shift) { return ((pixel >> shift) & 0xff) / 255.0 / alpha; };
    return {component(16), component(8), component(0), alpha};
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    Bytes data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string stem = path.stem().string();
    double scale = stem.ends_with("@3x") ? 3 : stem.ends_with("@2x") ? 2 : 1;
    return fromData(data, scale);
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    std::string base = name;
    if (base.ends_with(".png") || base.ends_with(".jpg")) base.resize(base.size() - 4);
    if (base.empty()) return nullptr;
    std::filesystem::path folder = Bundle::main().resourcePath() / "images";
    for (const char* candidate : {"@2x.png", ".png", "@2x.jpg", ".jpg"}) {
        std::filesystem::path path = folder / (base + candidate);
        std::error_code error;
        // The first file that exists is returned as fromFile makes it; a @2x file that fails to
        // decode gives nullptr without trying the plain one.
        if (std::filesystem::is_regular_file(path, error)) return fromFile(path);
    }
    return nullptr;
}

} // namespace platform
