// The image model: extents, crops, translations, compositing and mirroring.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "render/Extent.h"
#include "render/Image.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kTransparent;
using testing::kYellow;
using testing::quadrantImage;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

// Rectangles are x, y, width, height. The second one therefore spans 5 to 15 across and -5 to 5
// upwards.
TEST(ExtentTest, RectangleArithmetic) {
    const RectD a{0, 0, 10, 10};
    const RectD b{5, -5, 10, 10};
    // The shared part is 5 to 10 across and 0 to 5 upwards.
    EXPECT_EQ(intersection(a, b), (RectD{5, 0, 5, 5}));
    // Rectangles that do not meet give the default empty one, not a rectangle with negative sizes.
    EXPECT_EQ(intersection(a, {20, 20, 5, 5}), RectD{});
    EXPECT_EQ(intersection(kInfiniteExtent, a), a);
    // The union spans 0 to 15 across and -5 to 10 upwards, hence 15 x 15.
    EXPECT_EQ(unionOf(a, b), (RectD{0, -5, 15, 15}));
    EXPECT_EQ(unionOf(a, RectD{}), a);
    // Infinity has to survive arithmetic: a union or an offset must not turn the infinite extent
    // into some large finite one that code would then try to render.
    EXPECT_TRUE(isInfinite(unionOf(a, kInfiniteExtent)));
    EXPECT_TRUE(isInfinite(offsetBy(kInfiniteExtent, 3, 4)));
    EXPECT_TRUE(isEmpty(RectD{0, 0, NAN, 1}));
    EXPECT_FALSE(isFiniteArea(kInfiniteExtent));
}

TEST(ImageModelTest, GeneratedImagesHaveTheirExtents) {
    // A default image covers nothing, while clear and plain colour images cover the whole plane
    // and need a crop before they can be rendered.
    EXPECT_TRUE(Image().isEmpty());
    EXPECT_TRUE(Image::clear().isInfinite());
    EXPECT_TRUE(Image::color(kRed).isInfinite());
    EXPECT_EQ(solidImage(4, 3, kRed).extent(), (RectD{0, 0, 4, 3}));
    EXPECT_FALSE(renderRaster(Image::color(kRed)).has_value()) << "an infinite extent";
    EXPECT_FALSE(renderRaster(Image()).has_value()) << "an empty extent";
}

TEST(ImageModelTest, RasterRowsRunTopToBottomOnAPlaneWithYUp) {
    const Image image = quadrantImage(4, 4);
    // The top half of the plane (y from 2 to 4) is the top of the picture.
    const Raster top = rasterOf(image.cropped({0, 2, 4, 2}));
    EXPECT_TRUE(colorNear(top.pixel(0, 0), kRed));
    // The crop keeps two rows, so row 1 is the last of them and still green. Had the crop taken
    // the lower half of the plane, yellow and blue would appear here.
    EXPECT_TRUE(colorNear(top.pixel(3, 1), kGreen));
}

TEST(ImageModelTest, CropKeepsWholePixelsWhoseCentresAreInside) {
    const Image image = quadrantImage(10, 10);
    const Image cropped = image.cropped({4.6, 0, 100, 100});
    // The extent keeps its fraction: 10 - 4.6 = 5.4 wide, and the oversized 100 is cut to the
    // picture. Only the raster below is limited to whole pixels, columns 5 to 9.
    EXPECT_EQ(cropped.extent(), (RectD{4.6, 0, 5.4, 10}));
    // Pixel 5 has its centre at 5.5 > 4.6; pixel 4 (centre 4.5) is cut away.
    const Raster raster = rasterOf(cropped);
    EXPECT_EQ(raster.width(), 5);
    // Column 0 of the raster is column 5 of the picture, the first one of the right half.
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kGreen));
    EXPECT_TRUE(image.cropped({20, 20, 5, 5}).isEmpty());
}

TEST(ImageModelTest, TranslationRoundsHalvesAwayFromZeroAndMovesContentWithExtent) {
    struct Case {
        double dx, dy;
        RectD extent;
    };
    // Halves move outwards on both sides of zero: 2.5 becomes 3, -2.5 becomes -3 and -17.5 becomes
    // -18. Other fractions go to the nearest whole number, so -0.4 becomes 0 and 0.6 becomes 1.
    const Case cases[] = {
        {2.5, -2.5, {3, -3, 4, 4}},
        {-0.4, 0.6, {0, 1, 4, 4}},
        {35, -17.5, {35, -18, 4, 4}},
    };
    const Image image = quadrantImage(4, 4);
    for (const Case& c : cases) {
        const Image moved = image.translated(c.dx, c.dy);
        EXPECT_EQ(moved.extent(), c.extent) << c.dx << ", " << c.dy;
        // The shift is by whole pixels, so the corner keeps its exact colour; if the extent moved
        // without the content, this would fail.
        EXPECT_TRUE(colorNear(rasterOf(moved).pixel(0, 0), kRed)) << c.dx << ", " << c.dy;
    }
    EXPECT_TRUE(image.translated(NAN, 0).isEmpty());
}

TEST(ImageModelTest, SourceOverIsPremultipliedAndCoversTheUnionOfExtents) {
    const Image halfRed = solidImage(2, 2, {1, 0, 0, 0.5});
    const Image blue = solidImage(2, 2, kBlue).translated(2, 0);
    const Image composite = valueOf(halfRed.compositedOver(solidImage(2, 2, kBlue)));
    // Premultiplied red is 0.5 and the blue below is scaled by 1 - 0.5, giving 0.5 of each. Alpha
    // adds up to 0.5 + 0.5 * 1 = 1.
    EXPECT_TRUE(colorNear(rasterOf(composite).pixel(0, 0), {0.5, 0, 0.5, 1}));

    // Disjoint images: the union extent, with nothing between them.
    const Image apart = valueOf(solidImage(2, 2, kRed).compositedOver(blue.translated(2, 0)));
    EXPECT_EQ(apart.extent(), (RectD{0, 0, 6, 2}));
    const Raster raster = rasterOf(apart);
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kRed));
    EXPECT_TRUE(colorNear(raster.pixel(3, 0), kTransparent));
    EXPECT_TRUE(colorNear(raster.pixel(5, 1), kBlue));
}

TEST(ImageModelTest, ASmallPictureBlendsOnlyWhereItLiesOnALargerOne) {
    // 2 x 1 over 6 x 4, away from every edge: raster row 1 counts from the top.
    const Image small = solidImage(2, 1, {1, 0, 0, 0.5}).translated(3, 2);
    const Image composite = valueOf(small.compositedOver(solidImage(6, 4, kBlue)));
    EXPECT_EQ(composite.extent(), (RectD{0, 0, 6, 4}));
    const Raster raster = rasterOf(composite);
    for (const auto& [x, y] : {std::pair{3, 1}, {4, 1}}) {
        EXPECT_TRUE(colorNear(raster.pixel(x, y), {0.5, 0, 0.5, 1})) << x << ", " << y;
    }
    // The direct neighbours on the left, on the right, above and below, and then a far corner,
    // must keep the untouched blue. An offset wrong by one pixel in any direction shows up here.
    for (const auto& [x, y] : {std::pair{2, 1}, {5, 1}, {3, 0}, {4, 2}, {0, 3}}) {
        EXPECT_TRUE(colorNear(raster.pixel(x, y), kBlue)) << x << ", " << y;
    }
}

TEST(ImageModelTest, CompositingOverAnInfiniteColourFillsEverywhere) {
    const Image over = valueOf(solidImage(2, 2, kRed).compositedOver(Image::color(kGreen)));
    EXPECT_TRUE(over.isInfinite());
    // The crop starts at -2, so the red square appears at columns 2 and 3. Its y from 0 to 2 lies
    // 2 below the crop's top edge at 4, which gives rows 2 and 3.
    const Raster raster = rasterOf(over.cropped({-2, -2, 6, 6}));
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kGreen));
    EXPECT_TRUE(colorNear(raster.pixel(2, 3), kRed));

    // A cropped colour image under a picture, and a clear canvas under a picture.
    const Image canvas =
        valueOf(solidImage(1, 1, kRed).compositedOver(Image::color(kBlue).cropped({0, 0, 3, 3})));
    EXPECT_TRUE(colorNear(rasterOf(canvas).pixel(2, 0), kBlue));
    const Image onClear =
        valueOf(solidImage(1, 1, kRed).compositedOver(Image::clear().cropped({0, 0, 3, 3})));
    // The extent stays 3 x 3 although the canvas is fully transparent: a union counts extents and
    // not visible content.
    EXPECT_EQ(onClear.extent(), (RectD{0, 0, 3, 3}));
    EXPECT_TRUE(colorNear(rasterOf(onClear).pixel(2, 0), kTransparent));
}

TEST(ImageModelTest, MirroringFlipsWithinTheExtent) {
    // Moved away from the origin on purpose: a flip about the axes of the plane instead of the
    // image's own middle would change the extent.
    const Image image = quadrantImage(4, 4).translated(10, 20);
    const Image horizontal = valueOf(image.mirrored(MirrorAxis::Horizontal));
    const Image vertical = valueOf(image.mirrored(MirrorAxis::Vertical));
    EXPECT_EQ(horizontal.extent(), image.extent());
    // Swapping left and right brings green to the top left corner; swapping top and bottom brings
    // yellow there.
    EXPECT_TRUE(colorNear(rasterOf(horizontal).pixel(0, 0), kGreen));
    EXPECT_TRUE(colorNear(rasterOf(vertical).pixel(0, 0), kYellow));
    // An infinite extent has no middle to flip about, but mirroring it must still give an image.
    EXPECT_TRUE(Image::color(kRed).mirrored(MirrorAxis::Vertical).has_value());
}

TEST(ImageModelTest, RastersOfEveryLayoutBecomeRgba) {
    vips::VImage grey = vips::VImage::black(2, 2) + 128;
    // The origin is rounded to whole pixels, 5.4 to 5 and 1.6 to 2, while the size comes from the
    // raster.
    const Image fromGrey = valueOf(Image::fromRaster(grey.cast(VIPS_FORMAT_UCHAR), {5.4, 1.6}));
    EXPECT_EQ(fromGrey.extent(), (RectD{5, 2, 2, 2}));
    EXPECT_TRUE(
        colorNear(rasterOf(fromGrey).pixel(0, 0), {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}));

    // Multiplying by 0 and adding 51 makes a constant band of the same size to serve as alpha: 51
    // / 255 = 0.2.
    const vips::VImage greyAlpha = vips::VImage::bandjoin({grey, grey * 0 + 51});
    EXPECT_TRUE(colorNear(
        rasterOf(valueOf(Image::fromRaster(greyAlpha.cast(VIPS_FORMAT_UCHAR)))).pixel(1, 1),
        {128 / 255.0, 128 / 255.0, 128 / 255.0, 0.2}));

    const vips::VImage rgb16 =
        (vips::VImage::black(1, 1, vips::VImage::option()->set("bands", 3)) + 40000)
            .cast(VIPS_FORMAT_USHORT);
    const Raster sixteen = rasterOf(valueOf(Image::fromRaster(rgb16)), ComponentDepth::Sixteen);
    // Scaled back to 16-bit steps, the value must be 40000 to within half a step. A detour through
    // eight bits would give 40092.
    EXPECT_NEAR(sixteen.pixel(0, 0).red * 65535, 40000, 0.5);

    // Complex samples have no meaning as colours, so the conversion has to refuse them.
    const vips::VImage complex = vips::VImage::black(1, 1).cast(VIPS_FORMAT_COMPLEX);
    EXPECT_FALSE(Image::fromRaster(complex).has_value());
}

}  // namespace
}  // namespace corvisto
