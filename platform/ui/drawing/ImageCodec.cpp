// The encodings of Image: PNG read through Cairo and written through libpng, JPEG through
// libturbojpeg.
#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/PngEncoder.h"

namespace platform {
namespace {

struct ReadCursor {
    const Bytes* data;
    std::size_t position = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* target, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Cairo asks for exact lengths, so a buffer that runs short fails the read and with it the
    // whole decode; subtracting the position first cannot wrap, because the position never exceeds
    // the size.
    if (cursor->data->size() - cursor->position < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(target, cursor->data->data() + cursor->position, length);
    cursor->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// Images keep ARGB32 pixels whatever the file held (Cairo reads opaque PNGs as RGB24).
cairo_surface_t* asArgb32(cairo_surface_t* surface) {
    // Takes over the surface passed in: it either returns that surface as it is, or paints it onto
    // a new ARGB32 surface and releases the original.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return surface;
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                            cairo_image_surface_get_height(surface));
    cairo_t* cairo = cairo_create(converted);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return converted;
}

// Callers hand over a surface they own and must not release it afterwards.
std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale) {
    auto image = std::make_shared<Image>(surface, scale);
    cairo_surface_destroy(surface); // the image holds its own reference
    return image;
}

// At most 64 Mi pixels: 8192 by 8192 passes exactly, and 8193 by 8192 does not.
bool withinPixelLimit(long long width, long long height) { return width * height <= Image::maximumPixelCount; }

// The size a PNG declares in its header (IHDR, always the first chunk).
bool pngSizeWithinLimit(const Bytes& data) {
    // 24 bytes reach the end of the height field: the 8-byte signature, IHDR's length and type,
    // then the width at 16 and the height at 20, each big-endian.
    if (data.size() < 24) return false;
    const auto field = [&](std::size_t at) {
        return (static_cast<long long>(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
    };
    return withinPixelLimit(field(16), field(20));
}

std::shared_ptr<Image> decodePng(const Bytes& data, double scale) {
    // Checked before Cairo decodes, so an oversized claim is turned down without allocating its
    // pixels.
    if (!pngSizeWithinLimit(data)) return nullptr;
    ReadCursor cursor{&data};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
    // On failure Cairo returns an error surface rather than null, and that surface still has to be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return adopt(asArgb32(surface), scale);
}

std::shared_ptr<Image> decodeJpeg(const Bytes& data, double scale) {
    tjhandle decoder = tjInitDecompress();
    if (!decoder) return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* source = const_cast<unsigned char*>(data.data());
    auto length = static_cast<unsigned long>(data.size());
    std::shared_ptr<Image> image;
    // Only the header is read first, so the size is checked before any surface is allocated.
    if (tjDecompressHeader3(decoder, source, length, &width, &height, &subsampling, &colorspace) == 0 && width > 0 &&
        height > 0 && withinPixelLimit(width, height)) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_surface_flush(surface);
        // Opaque pixels are the same premultiplied or not; BGRA is ARGB32's byte order here.
        if (tjDecompress2(decoder, source, length, cairo_image_surface_get_data(surface), width,
                          cairo_image_surface_get_stride(surface), height, TJPF_BGRA, TJFLAG_ACCURATEDCT) == 0) {
            // Tells Cairo that its pixel memory was written directly, after the earlier flush made
            // that memory ready to write.
            cairo_surface_mark_dirty(surface);
            image = adopt(surface, scale);
        } else {
            cairo_surface_destroy(surface);
        }
    }
    tjDestroy(decoder);
    return image;
}

} // namespace

std::shared_ptr<Image> Image::fromData(const Bytes& data, double scale) {
    static const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The PNG signature, or the JPEG start bytes below, choose the decoder; anything shorter or
    // different gives nullptr.
    if (data.size() >= sizeof pngSignature && std::equal(std::begin(pngSignature), std::end(pngSignature), data.begin())) {
        return decodePng(data, scale);
    }
    if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return decodeJpeg(data, scale);
    return nullptr;
}

std::optional<Bytes> Image::pngData() const {
    // The premultiplied ARGB32 rows go to encodePng with the surface's stride, which can be wider
    // than four bytes per pixel.
    cairo_surface_flush(surface());
    return encodePng(cairo_image_surface_get_data(surface()), pixelWidth(), pixelHeight(),
                     cairo_image_surface_get_stride(surface()));
}

std::optional<Bytes> Image::jpegData(double quality) const {
    int width = pixelWidth(), height = pixelHeight();
    // An image with no pixels gives nullopt before any buffer or encoder is made.
    if (width <= 0 || height <= 0) return std::nullopt;
    cairo_surface_flush(surface());
    const unsigned char* pixels = cairo_image_surface_get_data(surface());
    int stride = cairo_image_surface_get_stride(surface());
    // Over white: a premultiplied component plus the white that shows through.
    Bytes flattened(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = row[x];
            // A pixel at alpha 0x40 with premultiplied blue 0x20 leaves 0xBF uncovered, giving
            // blue 0xDF; the minimum keeps each sum within a byte.
            unsigned uncovered = 255 - ((pixel >> 24) & 0xff);
            unsigned char* target = &flattened[(static_cast<std::size_t>(y) * width + x) * 4];
            target[0] = static_cast<unsigned char>(std::min(255u, (pixel & 0xff) + uncovered));
            target[1] = static_cast<unsigned char>(std::min(255u, ((pixel >> 8) & 0xff) + uncovered));
            target[2] = static_cast<unsigned char>(std::min(255u, ((pixel >> 16) & 0xff) + uncovered));
            target[3] = 255;
        }
    }
    tjhandle encoder = tjInitCompress();
    if (!encoder) return std::nullopt;
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    // Quality 0.85 becomes level 85; 0 and below become 1, and anything above 1 becomes 100.
    int level = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    std::optional<Bytes> result;
    // The flattened rows have no padding, so the pitch is width times four; TJPF_BGRX matches the
    // byte order written above and ignores the fourth byte.
    if (tjCompress2(encoder, flattened.data(), width, width * 4, height, TJPF_BGRX, &encoded, &encodedSize, TJSAMP_420,
                    level, TJFLAG_ACCURATEDCT) == 0) {
        result = Bytes(encoded, encoded + encodedSize);
    }
    // The output is copied into result before it is freed, and the free runs whether or not
    // compression succeeded.
    tjFree(encoded);
    tjDestroy(encoder);
    return result;
}

} // namespace platform
