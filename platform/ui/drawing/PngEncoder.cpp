/*
 * Converts Cairo-style premultiplied ARGB32 rows into an 8-bit RGBA PNG held in memory. encodePng
 * sets up a libpng writer whose output callback appends to a local Bytes buffer. It then
 * unpremultiplies each source row into one reused scratch row and writes that row. Any libpng
 * error jumps back to the setjmp point and yields nullopt.
 */
#include "platform/ui/drawing/PngEncoder.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

// libpng's write callback. The io pointer is the Bytes that png_set_write_fn registered, so each
// chunk of output is appended to the result.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Premultiplied ARGB (one native 32-bit word) to straight RGBA bytes, as PNG stores them.
void unpremultiplyRow(const std::uint32_t* source, int width, png_bytep target) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel = source[x];
        unsigned alpha = pixel >> 24;
        unsigned red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
        // Alpha 0 and alpha 255 need no division. Otherwise each channel scales up with rounding:
        // red 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
        if (alpha != 0 && alpha != 255) {
            red = (red * 255 + alpha / 2) / alpha;
            green = (green * 255 + alpha / 2) / alpha;
            blue = (blue * 255 + alpha / 2) / alpha;
        }
        target[0] = static_cast<png_byte>(red);
        target[1] = static_cast<png_byte>(green);
        target[2] = static_cast<png_byte>(blue);
        target[3] = static_cast<png_byte>(alpha);
        target += 4;
    }
}

} // namespace

std::optional<Bytes> encodePng(const unsigned char* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0) return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    Bytes out;
    // One scratch row of width × 4 bytes is reused for every row.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    // libpng reports errors by longjmp; nothing below owns memory that the jump would skip
    // except through png/info, which the destroy call frees.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // stride is the byte distance between source rows, so row y starts y × stride bytes in,
        // which allows rows wider than width × 4.
        unpremultiplyRow(reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride), width,
                         row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace platform
