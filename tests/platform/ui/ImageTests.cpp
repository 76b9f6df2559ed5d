/*
 * Tests image drawing and coding. ImageContext draws in points into a pixel surface sized by its
 * scale factor and hands out Image snapshots. The tests check those snapshots pixel by pixel,
 * encode them to PNG or JPEG, decode them again with Image::fromData, and load them by name from a
 * temporary bundle. pixelAt takes pixel coordinates, not points, so at scale 2 each point spans
 * two pixels each way.
 */
#include <gtest/gtest.h>

#include "platform/ui/drawing/ImageContext.h"
#include "tests/support/Python.h"
#include "tests/support/TemporaryBundle.h"

namespace platform {
namespace {

// A 4 x 2 point image at scale 2: left half red, right half half-transparent blue.
std::shared_ptr<Image> twoColourImage() {
    // At scale 2, 4 × 2 points give an 8 × 4 pixel surface. Opacity::Transparent starts every
    // pixel clear.
    ImageContext context({4, 2}, Opacity::Transparent, 2);
    context.fillRect({0, 0, 2, 2}, Color::red());
    // The right half, points 2..4, covers pixel columns 4..7.
    context.fillRect({2, 0, 2, 2}, Color::blue().withAlpha(0.5));
    return context.image();
}

TEST(ImageContext, DrawsInPointsAtItsScale) {
    auto image = twoColourImage();
    EXPECT_EQ(image->size(), (Size{4, 2}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->pixelHeight(), 4);
    // (3, 3) is the last column and last row of the red half: points 0..2 at scale 2 become pixels
    // 0..3.
    EXPECT_TRUE(image->pixelAt(3, 3).isClose(Color::red()));
    // Column 4 is the first pixel of the blue half. The tolerance of one 8-bit step allows for
    // rounding of the half alpha.
    EXPECT_TRUE(image->pixelAt(4, 0).isClose(Color::blue().withAlpha(0.5), 1.0 / 255));
    // x = 8 is one past the last column, and pixelAt reports clear there rather than failing.
    EXPECT_EQ(image->pixelAt(8, 0), Color::clear());
}

TEST(ImageContext, DrawsAnImageIntoARectangleLeavingTheRestClear) {
    auto source = twoColourImage();
    ImageContext context({8, 8}, Opacity::Transparent, 1);
    // The source is 4 × 2 points, a 2 : 1 ratio. Fitted 8 points wide, it is 4 tall and centred at
    // y 2..6, so rows 0..1 and 6..7 stay clear.
    context.drawImage(*source, {0, 2, 8, 4}); // aspect-fit of a 2 : 1 image in a square
    auto drawn = context.image();
    EXPECT_EQ(drawn->pixelAt(1, 0), Color::clear());
    // (1, 3) falls in the left half of the drawn rectangle, which is red, and (6, 4) in the right
    // half, which is blue. Two steps of tolerance allow for resampling.
    EXPECT_TRUE(drawn->pixelAt(1, 3).isClose(Color::red(), 2.0 / 255));
    EXPECT_TRUE(drawn->pixelAt(6, 4).isClose(Color::blue().withAlpha(0.5), 2.0 / 255));
    EXPECT_EQ(drawn->pixelAt(1, 7), Color::clear());
}

TEST(ImageContext, SnapshotIsNotChangedByLaterDrawing) {
    ImageContext context({2, 2}, Opacity::Opaque, 1);
    // This snapshot is taken before the fill. An opaque context starts black, and the snapshot
    // keeps that colour after the white fill.
    auto before = context.image();
    context.fillRect({0, 0, 2, 2}, Color::white());
    EXPECT_TRUE(before->pixelAt(0, 0).isClose(Color::black()));
    EXPECT_TRUE(context.image()->pixelAt(0, 0).isClose(Color::white()));
}

TEST(ImageCoding, PngRoundTripKeepsEveryPixelAndTheGivenScale) {
    auto image = twoColourImage();
    auto png = image->pngData();
    ASSERT_TRUE(png);
    // fromData takes the scale as its second argument. With 2, the decoded 8 × 4 pixels give back
    // the same 4 × 2 point size.
    auto decoded = Image::fromData(*png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), image->size());
    // Visits every pixel of the 8 × 4 surface.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_TRUE(decoded->pixelAt(x, y).isClose(image->pixelAt(x, y), 1.0 / 255));
    }
}

TEST(ImageCoding, PngKeepsPartlyTransparentColoursWhole) {
    // Pixels are kept premultiplied; the file holds straight colour, so a careless
    // conversion darkens every translucent pixel.
    ImageContext context({3, 1}, Opacity::Transparent, 1);
    // Stored premultiplied, this pixel holds 0.5 red at alpha 0.5. Written out unconverted and
    // premultiplied again on reading, it would come back as 0.25 red.
    context.fillRect({0, 0, 1, 1}, Color(1, 0, 0, 0.5));
    context.fillRect({1, 0, 1, 1}, Color(0.2, 0.6, 1, 0.2));
    auto image = context.image();
    // Decoded without a scale argument; only pixels are compared here, not sizes.
    auto decoded = Image::fromData(*image->pngData());
    ASSERT_TRUE(decoded);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(decoded->pixelAt(x, 0).isClose(image->pixelAt(x, 0), 2.0 / 255)) << x;
    EXPECT_NEAR(decoded->pixelAt(0, 0).a, 0.5, 1.0 / 255);
    // The third pixel is never filled, so it must come back fully clear, with no rounding allowed.
    EXPECT_NEAR(decoded->pixelAt(2, 0).a, 0, 1e-9);
}

TEST(ImageCoding, JpegRoundTripIsCloseOverWhiteAndQualitySetsTheSize) {
    ImageContext context({32, 32}, Opacity::Transparent, 1);
    context.fillRect({0, 0, 16, 32}, Color::rgb8(200, 40, 40));
    context.fillRect({16, 0, 16, 32}, Color::clear()); // transparent: white in a JPEG
    // Single black points down the diagonal give the picture detail for the quality setting to act
    // on.
    for (int i = 0; i < 32; i += 2) context.fillRect({double(i), double(i), 1, 1}, Color::black());
    auto image = context.image();
    // Quality runs from 0.0 to 1.0, and the lowest setting must yield fewer bytes for the same
    // picture.
    auto best = image->jpegData(1.0);
    auto worst = image->jpegData(0.0);
    ASSERT_TRUE(best && worst);
    EXPECT_LT(worst->size(), best->size());
    auto decoded = Image::fromData(*best);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), (Size{32, 32}));
    // (4, 20) lies in the coloured left half and off the diagonal. Twelve steps of tolerance allow
    // for JPEG's loss.
    EXPECT_TRUE(decoded->pixelAt(4, 20).isClose(Color::rgb8(200, 40, 40), 12.0 / 255));
    // (27, 4) lies in the clear right half and off the diagonal, so it must decode as white.
    EXPECT_TRUE(decoded->pixelAt(27, 4).isClose(Color::white(), 12.0 / 255));
}

TEST(ImageCoding, BytesOfNoImageGiveNothing) {
    // Empty input gives nullptr.
    EXPECT_EQ(Image::fromData({}), nullptr);
    // A short header of another format with no image after it gives nullptr.
    EXPECT_EQ(Image::fromData({'G', 'I', 'F', '8', '9', 'a'}), nullptr);
    Bytes truncated = *twoColourImage()->pngData();
    // Halving a valid PNG cuts it inside its data, and decoding must then fail instead of
    // returning part of an image.
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(Image::fromData(truncated), nullptr);
    EXPECT_EQ(Image::fromData({0xff, 0xd8, 0xff, 0xe0, 0, 0}), nullptr);
}

// Fixture that writes images into a temporary bundle, where Image::named looks them up.
class NamedImage : public testing::Test {
protected:
    void write(const std::string& file, const Image& image) { bundle.writeImage(file, image); }
    parvela::test::TemporaryBundle bundle;
};

TEST_F(NamedImage, PrefersTheDoubleScaleFile) {
    ImageContext small({10, 10}, Opacity::Opaque, 1);
    ImageContext large({10, 10}, Opacity::Opaque, 2);
    write("Back.png", *small.image());
    // Both files are 10 × 10 points, and the @2x one is drawn at scale 2.
    write("Back@2x.png", *large.image());
    write("Share.png", *small.image());

    auto back = Image::named("Back");
    ASSERT_TRUE(back);
    // The @2x file wins over the plain one, and its size in points matches the plain file's.
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size(), (Size{10, 10}));
    // A name that includes its extension finds the same @2x file.
    EXPECT_EQ(Image::named("Back.png")->scale(), 2);
    auto share = Image::named("Share");
    ASSERT_TRUE(share);
    // With only the plain file present, the image has scale 1.
    EXPECT_EQ(share->scale(), 1);
    EXPECT_EQ(Image::named("Missing"), nullptr);
    // An empty name finds nothing.
    EXPECT_EQ(Image::named(""), nullptr);
}

// withRenderingMode returns a new Image carrying the mode. The original stays Automatic, and both
// share one surface.
TEST(Image, RenderingModeSharesThePixels) {
    auto image = twoColourImage();
    auto original = image->withRenderingMode(ImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(image->renderingMode(), ImageRenderingMode::Automatic);
    EXPECT_EQ(original->renderingMode(), ImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(original->surface(), image->surface());
    EXPECT_EQ(original->size(), image->size());
}

} // namespace
} // namespace platform

// A small file that claims a huge picture: 9000 × 9000 one-bit grey pixels (81 million,
// 300 MB once decoded) compress to some kilobytes.
TEST(ImageCoding, APictureOfTooManyPixelsIsRefusedBeforeDecoding) {
    // A Python script writes the file: the PNG signature, an IHDR chunk declaring 9000 × 9000 at
    // bit depth 1 grey, one IDAT chunk of zlib-compressed rows (each row a filter byte followed by
    // zero bytes), and IEND. Each chunk carries its length and CRC.
    const std::string png = parvela::test::runPython(R"(
import struct, sys, zlib
side = 9000
row = b"\x00" + bytes(side // 8 + 1)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * side)) + chunk(b"IEND", b""))
)");
    // All-zero rows compress to well under 200 000 bytes, so the refusal has to come from the
    // declared pixel count, not from the size of the file.
    EXPECT_LT(png.size(), 200000u);
    EXPECT_FALSE(platform::Image::fromData(platform::Bytes(png.begin(), png.end())));
}
