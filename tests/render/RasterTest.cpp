// Rendering images to rasters and materialising them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "render/GeometricOperations.h"
#include "render/ImageTestSupport.h"
#include "render/Raster.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kRed;
using testing::quadrantColorAt;
using testing::quadrantImage;
using testing::rasterOf;
using testing::ScopedEnvironment;
using testing::solidImage;
using testing::valueOf;

TEST(RasterTest, HoldsStraightAlphaAtEitherDepth) {
    const Image image = solidImage(3, 2, {0.2, 0.4, 0.6, 0.5});
    const Raster eight = rasterOf(image, ComponentDepth::Eight);
    const Raster sixteen = rasterOf(image, ComponentDepth::Sixteen);
    // Three pixels of four components take 12 bytes at one byte each and 24 at two.
    EXPECT_EQ(eight.bytesPerRow(), 12u);
    EXPECT_EQ(sixteen.bytesPerRow(), 24u);
    // Two rows of 12 bytes, with no padding between them.
    EXPECT_EQ(eight.bytes().size(), 24u);
    // 8-bit input survives exactly: 51 / 255 = 0.2 and so on.
    EXPECT_EQ(eight.bytes()[0], 51);
    // Half of 255 is 127.5, stored as 128. The 16-bit raster is therefore expected to hold 128 /
    // 255 too, since 0.5 would miss the 1e-4 tolerance.
    EXPECT_EQ(eight.bytes()[3], 128);
    EXPECT_TRUE(colorNear(sixteen.pixel(2, 1), {0.2, 0.4, 0.6, 128 / 255.0}, 1e-4));
}

TEST(RasterTest, MaterializeMovesAFractionalExtentToTheOriginInWholePixels) {
    // Extents count up from the bottom: the crop's top edge is at 20 + 50.2 = 70.2, which is 29.8
    // below the picture's top and lands on row 30. Its left edge, 10.5, lands on column 10, and
    // its size of 100.7 by 50.2 becomes 100 by 50.
    const Image image = quadrantImage(200, 100).cropped({10.5, 20, 100.7, 50.2});
    const Image fixed = valueOf(CVHelper::materialize(image));
    EXPECT_EQ(fixed.extent(), (RectD{0, 0, 100, 50}));
    // The content is unchanged and upright: the crop's top-left is (10, 30) from the top.
    const Raster before = rasterOf(quadrantImage(200, 100));
    const Raster after = rasterOf(fixed);
    EXPECT_TRUE(colorNear(after.pixel(0, 0), before.pixel(10, 30)));
    EXPECT_TRUE(colorNear(after.pixel(99, 49), before.pixel(109, 79)));
    // Pixel (109, 79) lies at about (0.55, 0.79) of the picture, past the middle on both axes just
    // as (0.6, 0.8) is, so both fall in the same quadrant.
    EXPECT_TRUE(colorNear(after.pixel(99, 49), quadrantColorAt(0.6, 0.8)));
}

TEST(RasterTest, MaterializeKeepsTheContentOfMovedAndCutPictures) {
    // A decoded or 8-bit picture is fixed straight from its own pixels unless it was cut.
    const Image picture = quadrantImage(20, 10);
    struct Case {
        const char* name;
        Image image;
        // Where the fixed picture's first pixel lies in the original, counted from the top left.
        // Moving alone shifts the extent and not the content, so it stays 0, 0. The cut keeps the
        // lower five of ten rows, hence top 5.
        int left, top;
    };
    for (const Case& c :
         {Case{"as it is", picture, 0, 0}, Case{"moved", picture.translated(3, -2), 0, 0},
          Case{"cut", picture.cropped({10, 0, 10, 5}), 10, 5}}) {
        const Image fixed = valueOf(CVHelper::materialize(c.image));
        EXPECT_EQ(fixed.extent(), (RectD{0, 0, c.image.width(), c.image.height()})) << c.name;
        const Raster before = rasterOf(picture);
        const Raster after = rasterOf(fixed);
        // Three corners are enough to show a flip along either axis where the quadrants' colours
        // differ.
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{after.width() - 1, 0}, std::pair{0, after.height() - 1}}) {
            EXPECT_TRUE(colorNear(after.pixel(x, y), before.pixel(x + c.left, y + c.top)))
                << c.name << " " << x << ", " << y;
        }
    }
}

TEST(RasterTest, MaterializeRefusesExtentsWithoutWholePixels) {
    EXPECT_FALSE(CVHelper::materialize(Image::color(kRed)).has_value());
    // Half a pixel of width rounds down to none, although the height is whole.
    EXPECT_FALSE(CVHelper::materialize(solidImage(4, 4, kRed).cropped({0, 0, 0.5, 4})));
    EXPECT_FALSE(CVHelper::materialize(Image()).has_value());
}

TEST(RasterTest, RefusesMoreThanThePixelLimit) {
    // The limit is inclusive: 10 by 10 is exactly 100 pixels and renders, while 11 by 10 makes 110
    // and is refused.
    const ScopedEnvironment limit("CORVISTO_MAX_IMAGE_PIXELS", "100");
    EXPECT_TRUE(renderRaster(solidImage(10, 10, kRed)).has_value());
    EXPECT_FALSE(renderRaster(Image::color(kRed).cropped({0, 0, 11, 10})).has_value());
}

TEST(RasterTest, CopiesTightlyPackedBytes) {
    std::vector<std::uint8_t> bytes{10, 20, 30, 40, 50, 60, 70, 80};
    const auto raster = Raster::fromRgba8(2, 1, bytes);
    ASSERT_TRUE(raster);
    // Changing the source after the call would show through if the raster merely pointed at it.
    bytes[0] = 99;
    EXPECT_EQ(raster->bytes()[0], 10) << "the raster owns a copy";
    EXPECT_EQ(raster->bytes()[7], 80);
    // Two by two pixels need 16 bytes and the vector holds 8.
    EXPECT_FALSE(Raster::fromRgba8(2, 2, bytes).has_value()) << "too few bytes";
    EXPECT_FALSE(Raster::fromRgba8(0, 1, {}).has_value());
    EXPECT_FALSE(Raster::fromVips(vips::VImage::black(2, 2)).has_value()) << "one band";
}

}  // namespace
}  // namespace corvisto
