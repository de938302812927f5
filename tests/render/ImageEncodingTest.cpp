// PNG and JPEG encoding: depths, alpha and the embedded sRGB profile.
#include <gtest/gtest.h>

#include <cstring>

#include "render/ImageDecoding.h"
#include "render/ImageEncoding.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kRed;
using testing::makeImage;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

// Opening the buffer reads the header, which is enough here; get_typeof gives 0 when the field is
// absent.
bool hasIccProfile(const ByteVector& bytes) {
    const vips::VImage image = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "");
    return image.get_typeof(VIPS_META_ICC_NAME) != 0;
}

TEST(ImageEncodingTest, SixteenBitPngKeepsItsValues) {
    // 40000 / 65535: a value no 8-bit pipeline can carry, and not the 65280 of a bad save.
    const vips::VImage pixels =
        (vips::VImage::black(2, 2, vips::VImage::option()->set("bands", 4)) +
         std::vector<double>{40000, 1234, 65535, 65535})
            .cast(VIPS_FORMAT_USHORT);
    const auto raster = Raster::fromVips(pixels);
    ASSERT_TRUE(raster);
    const auto png = encodePng(*raster);
    ASSERT_TRUE(png);
    // Read back with libvips directly and not through decodeImage, so the stored samples are seen
    // before any conversion of our own.
    const vips::VImage read = vips::VImage::new_from_buffer(png->data(), png->size(), "");
    EXPECT_EQ(read.format(), VIPS_FORMAT_USHORT);
    const auto value = read.getpoint(1, 1);
    // Passing through eight bits would turn 40000 into 156 and then 156 * 257 = 40092, so exact
    // equality proves the full depth survived.
    EXPECT_EQ(value[0], 40000);
    EXPECT_EQ(value[1], 1234);
    EXPECT_TRUE(hasIccProfile(*png));
}

TEST(ImageEncodingTest, EightBitPngRoundTripsExactlyWithAlpha) {
    // Alpha runs from 0 at (0, 0) to 1 at (2, 2), so the round trip covers transparent, partly
    // transparent and opaque pixels.
    const Image image = makeImage(3, 3, [](int x, int y) {
        return Rgba{x / 2.0, y / 2.0, 0.25, (x + y) / 4.0};
    });
    const auto png = encodePng(rasterOf(image, ComponentDepth::Eight));
    ASSERT_TRUE(png);
    EXPECT_TRUE(hasIccProfile(*png));
    const Raster original = rasterOf(image, ComponentDepth::Eight);
    const Raster decoded = rasterOf(valueOf(decodeImage(*png)), ComponentDepth::Eight);
    // Both rasters are rendered at the same depth, so their bytes can be compared directly,
    // without a tolerance.
    EXPECT_EQ(std::memcmp(original.bytes().data(), decoded.bytes().data(), original.bytes().size()),
              0);
}

TEST(ImageEncodingTest, TallPngsCompressedInPartsRoundTripExactly) {
    // Tall enough to be deflated in parts on several threads; values in every byte position.
    const vips::VImage ramp = vips::VImage::xyz(37, 700);
    for (const ComponentDepth depth : {ComponentDepth::Eight, ComponentDepth::Sixteen}) {
        const bool sixteen = depth == ComponentDepth::Sixteen;
        // The largest sample value. Taking the remainder by top + 1 wraps each pattern into the
        // valid range: in column 36 of row 0 the first band is 36 * 1777 = 63972, which fits 16
        // bits as it is and becomes 228 at 8 bits.
        const double top = sixteen ? 65535 : 255;
        const vips::VImage pixels =
            vips::VImage::bandjoin({(ramp[0] * 1777 + ramp[1] * 97) % (top + 1),
                                    (ramp[1] * 331) % (top + 1), ramp[0] * 0 + top / 3,
                                    (ramp[0] + ramp[1] * 5) % (top + 1)})
                .cast(sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
        const auto raster = Raster::fromVips(pixels);
        ASSERT_TRUE(raster);
        const auto png = encodePng(*raster);
        ASSERT_TRUE(png);
        const vips::VImage read =
            vips::VImage::new_from_buffer(png->data(), png->size(), "").copy_memory();
        // Size and band count are checked first and fatally, because libvips arithmetic extends a
        // smaller image with zeros instead of refusing it, which would blur the cause of a
        // failure.
        ASSERT_EQ(read.width(), 37);
        ASSERT_EQ(read.height(), 700);
        ASSERT_EQ(read.bands(), 4);
        // The largest absolute difference over all bands is zero only if every sample is
        // identical.
        EXPECT_EQ((read.cast(VIPS_FORMAT_DOUBLE) - pixels.cast(VIPS_FORMAT_DOUBLE)).abs().max(), 0)
            << (sixteen ? "16 bits" : "8 bits");
    }
}

TEST(ImageEncodingTest, JpegIsOpaqueWithPremultipliedColour) {
    // The picture is 32 x 16: half transparent red on the left 16 columns, opaque blue on the
    // right 16, side by side without overlap.
    const Image image = valueOf(solidImage(16, 16, {1, 0, 0, 0.5})
                                    .compositedOver(solidImage(16, 16, kBlue).translated(16, 0)));
    for (ComponentDepth depth : {ComponentDepth::Eight, ComponentDepth::Sixteen}) {
        const auto jpeg = encodeJpeg(rasterOf(image, depth));
        ASSERT_TRUE(jpeg);
        EXPECT_TRUE(hasIccProfile(*jpeg));
        const Raster decoded = rasterOf(valueOf(decodeImage(*jpeg)));
        // JPEG has no alpha, so the premultiplied colour is stored as it stands: red 1 at alpha
        // 0.5 becomes 0.5, as if laid over black. Columns 4 and 28 are far from the seam at 16,
        // where compression mixes the colours.
        EXPECT_TRUE(colorNear(decoded.pixel(4, 8), {0.5, 0, 0, 1}, 0.05));
        EXPECT_TRUE(colorNear(decoded.pixel(28, 8), kBlue, 0.05));
    }
    // Zero is below the lowest JPEG quality libvips takes, which is 1, yet the call must still
    // give a picture.
    EXPECT_TRUE(encodeJpeg(rasterOf(solidImage(2, 2, kRed)), 0).has_value()) << "clamped";
}

}  // namespace
}  // namespace corvisto
