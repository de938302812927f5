// Resizing, aspect crop, perspective warp, mask blend and rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/GeometricOperations.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kTransparent;
using testing::kWhite;
using testing::kYellow;
using testing::quadrantImage;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

// Tests the geometric steps that place pictures on a canvas: resizing, cropping to proportions,
// warping into a quadrilateral, blending through a mask and rotating. The usual path is to build a
// small synthetic image, run one Utils or CVHelper operation, compare the resulting extent, then
// turn it into a raster and probe pixels. Quadrant images have red, green, blue and yellow corners
// clockwise from the top left, so a flip, turn or shift shows up as a wrong colour. Extents are in
// plane coordinates with y down, while raster pixels count from the extent's top-left corner.
// Input that cannot give pixels must return no value.
TEST(LanczosResizeTest, ReachesTheTargetSize) {
    struct Case {
        double width, height;
    };
    const Image image = solidImage(1000, 500, kRed);
    // The targets cover a proportional reduction, a squashed one, and one that enlarges the width
    // while shrinking the height.
    for (const Case& c : {Case{400, 200}, Case{400, 100}, Case{1203, 77}}) {
        const Image resized = valueOf(Utils::lanczosResize(image, c.width, c.height));
        EXPECT_EQ(resized.extent(), (RectD{0, 0, c.width, c.height}));
        const Raster raster = rasterOf(resized);
        EXPECT_EQ(raster.width(), c.width);
        EXPECT_EQ(raster.height(), c.height);
        // Lanczos rings at edges; the clamp keeps a flat colour flat and opaque.
        EXPECT_TRUE(colorNear(raster.pixel(0, 0), kRed));
        EXPECT_TRUE(colorNear(raster.pixel(raster.width() - 1, raster.height() / 2), kRed));
    }
}

// Shrinks the width and enlarges the height at once. The probes sit five or six pixels in from
// each corner, clear of the ringing where the quadrants meet.
TEST(LanczosResizeTest, KeepsContentInPlace) {
    const Raster raster = rasterOf(valueOf(Utils::lanczosResize(quadrantImage(100, 60), 50, 90)));
    EXPECT_TRUE(colorNear(raster.pixel(5, 5), kRed));
    EXPECT_TRUE(colorNear(raster.pixel(44, 5), kGreen));
    EXPECT_TRUE(colorNear(raster.pixel(44, 84), kBlue));
    EXPECT_TRUE(colorNear(raster.pixel(5, 84), kYellow));
}

// Scaling by a factor applies to the extent's origin as well as its size, and a fractional size
// such as 62.5 is kept rather than rounded.
TEST(LanczosResizeTest, ScalesTheExtentByAFactor) {
    // A 500 × 250 logo at a quarter: 125 × 62.5.
    const Image scaled = valueOf(Utils::lanczosScale(solidImage(500, 250, kRed), 0.25));
    EXPECT_EQ(scaled.extent(), (RectD{0, 0, 125, 62.5}));
    // A translated image is scaled about the plane's origin.
    const Image moved = valueOf(Utils::lanczosScale(solidImage(10, 10, kRed).translated(10, 4), 2));
    EXPECT_EQ(moved.extent(), (RectD{20, 8, 20, 20}));
}

TEST(LanczosResizeTest, EightBitPicturesResizeAsFloatOnesDo) {
    // 8-bit pictures are premultiplied as they are read; the same picture as float takes the
    // general path. The picture changes colour at every pixel, so any rounding shows.
    const Image eightBit = testing::makeImage(90, 60, [](int x, int y) {
        // The multipliers make the channels jump and wrap from pixel to pixel. Alpha stays between
        // 64 and 255 and never reaches zero, so colour can be recovered after premultiplying.
        return Rgba{(x * 37 % 256) / 255.0, (y * 53 % 256) / 255.0, ((x + y) * 11 % 256) / 255.0,
                    (64 + (x * y) % 192) / 255.0};
    });
    const vips::VImage bytes = rasterOf(eightBit, ComponentDepth::Eight).vipsImage();
    // The float picture is made from the 8-bit rendering, not from the formula, so both inputs
    // start from the same quantised values and only the resizing paths can differ.
    const Image floating = valueOf(Image::fromRaster(bytes.cast(VIPS_FORMAT_FLOAT) / 255.0));
    struct Case {
        double width, height;
    };
    // From 90 x 60 these are an uneven reduction, one that is exactly a third in width but 3/4 in
    // height, and an enlargement by 5/3.
    for (const Case& c : {Case{35, 23}, Case{30, 45}, Case{150, 100}}) {
        const Raster fast = rasterOf(valueOf(Utils::lanczosResize(eightBit, c.width, c.height)));
        const Raster exact = rasterOf(valueOf(Utils::lanczosResize(floating, c.width, c.height)));
        for (int y = 0; y < exact.height(); ++y) {
            for (int x = 0; x < exact.width(); ++x) {
                // The tolerance is about a quarter of one 8-bit step (1 / 255 is roughly 0.0039),
                // so a path that rounds to bytes midway would show.
                ASSERT_TRUE(colorNear(fast.pixel(x, y), exact.pixel(x, y), 1e-3))
                    << c.width << " x " << c.height << " at " << x << ", " << y;
            }
        }
    }
}

TEST(LanczosResizeTest, RefusesTargetsWithoutPixels) {
    const Image image = solidImage(10, 10, kRed);
    // Zero, negative, not-a-number and infinite sizes, and 0.2, which is positive but less than a
    // pixel.
    const double targets[][2] = {{0, 10}, {10, -1}, {NAN, 10}, {INFINITY, 10}, {0.2, 10}};
    for (const auto& [width, height] : targets) {
        EXPECT_FALSE(Utils::lanczosResize(image, width, height).has_value()) << width;
    }
    EXPECT_FALSE(Utils::lanczosScale(image, 0).has_value());
    // A bare colour brings no size to scale from, and a default-constructed image has no content,
    // so both are refused even with a valid target.
    EXPECT_FALSE(Utils::lanczosResize(Image::color(kRed), 10, 10).has_value());
    EXPECT_FALSE(Utils::lanczosResize(Image(), 10, 10).has_value());
}

// The target 40.7 x 20.9 becomes 40 x 20, cut and not rounded, and pixel (39, 19) is the last one.
// A target of 0.9 truncates to zero columns and is refused.
TEST(RasterResizeTest, TruncatesTheTargetAndFixesThePixels) {
    const Image resized = valueOf(Utils::rasterResize(quadrantImage(100, 50), 40.7, 20.9));
    EXPECT_EQ(resized.extent(), (RectD{0, 0, 40, 20}));
    EXPECT_TRUE(colorNear(rasterOf(resized).pixel(39, 19), kBlue));
    EXPECT_FALSE(Utils::rasterResize(quadrantImage(10, 10), 0.9, 10).has_value());
}

// Only the ratio of the target counts, not its size: 20 x 20 keeps the whole square. For 500 x
// 1000 the full height stays, the width becomes 1000 * 500 / 1000 = 500, and centring puts x at
// (1000 − 500) / 2 = 250.
TEST(AspectCropTest, CutsTheLargestCentredRegionOfTheTargetsProportions) {
    struct Case {
        double targetWidth, targetHeight;
        RectD region;
    };
    const Case cases[] = {
        {500, 1000, {250, 0, 500, 1000}},
        {1000, 500, {0, 250, 1000, 500}},
        {20, 20, {0, 0, 1000, 1000}},
        {3000, 1000, {0, 333.33333333333337, 1000, 333.33333333333331}},
    };
    const Image image = solidImage(1000, 1000, kRed);
    for (const Case& c : cases) {
        const Image cropped = valueOf(Utils::aspectCrop(image, c.targetWidth, c.targetHeight));
        // The crop keeps its place in the source plane, so its origin is the region's offset and
        // not zero. The tolerance is for thirds, which have no exact double value.
        EXPECT_NEAR(cropped.extent().x, c.region.x, 1e-9) << c.targetWidth;
        EXPECT_NEAR(cropped.extent().y, c.region.y, 1e-9) << c.targetWidth;
        EXPECT_NEAR(cropped.extent().width, c.region.width, 1e-9) << c.targetWidth;
        EXPECT_NEAR(cropped.extent().height, c.region.height, 1e-9) << c.targetWidth;
    }
    EXPECT_FALSE(Utils::aspectCrop(image, 0, 10).has_value());
}

class PerspectiveTransformTest : public ::testing::Test {
protected:
    // A convex, clearly non-affine quadrilateral.
    const Quad m_quad{{20, 10}, {180, 30}, {170, 140}, {30, 120}};
    const Image m_picture = quadrantImage(100, 100);

    /// Whether a canvas point lies inside the quadrilateral, at least `margin` from its edges.
    bool inside(PointD point, double margin) const {
        // The corners must be listed clockwise, since the sign of the distance below depends on
        // the direction of travel.
        const PointD corners[] = {m_quad.topLeft, m_quad.topRight, m_quad.bottomRight,
                                  m_quad.bottomLeft};
        for (int i = 0; i < 4; ++i) {
            const PointD a = corners[i];
            // The modulo closes the outline with the edge from the bottom left back to the top
            // left.
            const PointD b = corners[(i + 1) % 4];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Clockwise on screen (y down): inside is to the right of each edge.
            const double distance =
                ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x)) / length;
            // The cross product divided by the edge length is the signed distance from the edge's
            // line. For (100, 75) and the top edge it is (160 * 65 − 20 * 80) / 161.2, about 54.6,
            // so inside. A negative margin also accepts points up to that far outside.
            if (distance < margin) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PerspectiveTransformTest, SendsEachCornerToItsPointAndNothingOutside) {
    const Image warped = valueOf(Utils::applyPerspectiveTransform(m_picture, m_quad));
    // The extent is the bounding box of the corners: x from 20 to 180 and y from 10 to 140.
    EXPECT_EQ(warped.extent(), (RectD{20, 10, 160, 130}));
    const Image fixed = valueOf(CVHelper::materialize(warped));
    const Raster raster = rasterOf(fixed);
    ASSERT_EQ(raster.width(), 160);
    ASSERT_EQ(raster.height(), 130);

    // Raster pixel (i, j) is canvas pixel (20 + i, 10 + j); step inward from each corner.
    const auto at = [&](PointD canvas) {
        return raster.pixel(static_cast<int>(canvas.x) - 20, static_cast<int>(canvas.y) - 10);
    };
    // Each probe lies several pixels inside its corner, away from partly covered edge pixels, and
    // must show the quadrant that belongs to that corner.
    EXPECT_TRUE(colorNear(at({28, 18}), kRed));
    EXPECT_TRUE(colorNear(at({170, 37}), kGreen));
    EXPECT_TRUE(colorNear(at({160, 130}), kBlue));
    EXPECT_TRUE(colorNear(at({38, 113}), kYellow));

    int outsideChecked = 0;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            // Coverage is judged at the pixel's centre, hence the half-pixel offset on top of the
            // extent's origin.
            const PointD centre{20 + x + 0.5, 10 + y + 0.5};
            // Pixels more than one pixel outside must be fully transparent, and those more than
            // one pixel inside fully opaque. The band between is not checked, because edge pixels
            // may be partly covered.
            if (!inside(centre, -1.0)) {
                ASSERT_EQ(raster.pixel(x, y).alpha, 0) << centre.x << ", " << centre.y;
                ++outsideChecked;
            } else if (inside(centre, 1.0)) {
                ASSERT_EQ(raster.pixel(x, y).alpha, 1) << centre.x << ", " << centre.y;
            }
        }
    }
    // Keeps the loop from passing without testing anything. The box has 20,800 pixels and the
    // quadrilateral covers 16,500, so roughly 4,300 lie outside, less the unchecked band.
    EXPECT_GT(outsideChecked, 1000);
}

TEST_F(PerspectiveTransformTest, AffineQuadrilateralsMatchNearlyAffineOnes) {
    // Parallelograms take libvips' affine resampler, other quadrilaterals a coordinate map;
    // moving one corner by a thousandth of a pixel must not change a pixel.
    const Image busy = testing::makeImage(40, 30, [](int x, int y) {
        // Strong colour changes between neighbouring pixels make even a small sampling offset
        // visible, while alpha stays at 128 / 255 or more.
        return Rgba{(x * 29 % 256) / 255.0, (y * 41 % 256) / 255.0, 0.5,
                    (128 + x * y % 128) / 255.0};
    });
    // An upright rectangle and two slanted parallelograms. In the second, the top and bottom edges
    // are both the vector (48, 8), so an affine map fits exactly.
    const Quad quads[] = {{{10, 5}, {90, 5}, {90, 65}, {10, 65}},
                          {{12, 7}, {60, 15}, {56, 70}, {8, 62}},
                          {{30, 4}, {70, 30}, {40, 80}, {0, 54}}};
    for (const Quad& quad : quads) {
        Quad nudged = quad;
        // Moving one corner breaks the parallelogram, which sends the shape down the coordinate
        // map path while the picture stays visibly the same.
        nudged.bottomLeft.y += 0.001;
        const Raster affine = rasterOf(valueOf(Utils::applyPerspectiveTransform(busy, quad)));
        const Raster mapped = rasterOf(valueOf(Utils::applyPerspectiveTransform(busy, nudged)));
        // Equal sizes are asserted first, since the loops below use one raster's bounds to index
        // both.
        ASSERT_EQ(affine.width(), mapped.width());
        ASSERT_EQ(affine.height(), mapped.height());
        for (int y = 0; y < affine.height(); ++y) {
            for (int x = 0; x < affine.width(); ++x) {
                // Compared premultiplied: edge pixels hardly covered have no stable colour.
                const Rgba a = affine.pixel(x, y);
                const Rgba b = mapped.pixel(x, y);
                ASSERT_TRUE(colorNear(
                    {a.red * a.alpha, a.green * a.alpha, a.blue * a.alpha, a.alpha},
                    {b.red * b.alpha, b.green * b.alpha, b.blue * b.alpha, b.alpha}, 0.01))
                    << quad.topLeft.x << " at " << x << ", " << y;
            }
        }
    }
}

// Points on one line and four equal points enclose no area, so no usable mapping exists. An empty
// picture is refused even with a good quadrilateral.
TEST_F(PerspectiveTransformTest, RefusesDegenerateQuadrilaterals) {
    const Quad collinear{{0, 0}, {10, 10}, {20, 20}, {30, 30}};
    const Quad point{{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    EXPECT_FALSE(Utils::applyPerspectiveTransform(m_picture, collinear).has_value());
    EXPECT_FALSE(Utils::applyPerspectiveTransform(m_picture, point).has_value());
    EXPECT_FALSE(Utils::applyPerspectiveTransform(Image(), m_quad).has_value());
}

TEST(MaskBlendTest, GreyLevelOfTheMaskOverBlackWeightsThePlacedImage) {
    struct Case {
        const char* name;
        Rgba mask;
        Rgba expected;
    };
    // The mask is first laid over black and its grey level becomes the coverage. Half-transparent
    // white over black is 0.5 grey, so it gives the same result as opaque 0.5 grey, and a
    // transparent mask acts like a black one. The red itself is not darkened, only its alpha
    // changes.
    const Case cases[] = {
        {"white", kWhite, kRed},
        {"black", {0, 0, 0, 1}, kTransparent},
        {"transparent", kTransparent, kTransparent},
        {"grey", {0.5, 0.5, 0.5, 1}, {1, 0, 0, 0.5}},
        {"half-transparent white", {1, 1, 1, 0.5}, {1, 0, 0, 0.5}},
    };
    for (const Case& c : cases) {
        const Image mask = solidImage(40, 30, c.mask);
        // The red square's top-left corner at (10, 5) from the mask's top-left.
        const Image blended = valueOf(Utils::maskBlend(mask, solidImage(8, 6, kRed), {10, 5}));
        EXPECT_EQ(blended.extent(), mask.extent()) << c.name;
        const Raster raster = rasterOf(blended);
        // At offset (10, 5) the 8 x 6 square covers columns 10 to 17 and rows 5 to 10. The first
        // two probes are its opposite corner pixels, the next two lie just outside it.
        EXPECT_TRUE(colorNear(raster.pixel(10, 5), c.expected, 2.5 / 255)) << c.name;
        EXPECT_TRUE(colorNear(raster.pixel(17, 10), c.expected, 2.5 / 255)) << c.name;
        EXPECT_TRUE(colorNear(raster.pixel(9, 5), kTransparent)) << c.name;
        EXPECT_TRUE(colorNear(raster.pixel(18, 11), kTransparent)) << c.name;
    }
}

// The placed square spans −5 to 15 on both axes and overhangs the mask on every side, yet the
// result keeps the mask's 10 x 10 extent. A bare colour as mask is refused.
TEST(MaskBlendTest, CutsThePlacedImageToTheMask) {
    const Image blended =
        valueOf(Utils::maskBlend(solidImage(10, 10, kWhite), solidImage(20, 20, kRed), {-5, -5}));
    EXPECT_EQ(blended.extent(), (RectD{0, 0, 10, 10}));
    EXPECT_TRUE(colorNear(rasterOf(blended).pixel(9, 9), kRed));
    EXPECT_FALSE(Utils::maskBlend(Image::color(kWhite), solidImage(2, 2, kRed), {}).has_value());
}

TEST(RotationTest, ExactlyZeroReturnsTheInputUncropped) {
    // The crop and shift give the fractional extent (7.5, 3, 39, 20), so any recropping or
    // rounding in the zero-angle case would change it.
    const Image image = quadrantImage(40, 20).cropped({0.5, 0, 39, 20}).translated(7, 3);
    const Image same = valueOf(CVHelper::rotateAboutCenter(image, 0.0));
    EXPECT_EQ(same.extent(), image.extent());
    EXPECT_TRUE(colorNear(rasterOf(same).pixel(0, 0), rasterOf(image).pixel(0, 0)));
}

TEST(RotationTest, AQuarterTurnOfAWideImageLosesWhatLeavesTheExtent) {
    const Image image = quadrantImage(40, 20);
    // Without a third argument the result keeps the input's extent, so the parts of the tall
    // turned picture above row 0 and below row 20 are cut off.
    const Image turned = valueOf(CVHelper::rotateAboutCenter(image, std::numbers::pi / 2));
    EXPECT_EQ(turned.extent(), image.extent());
    const Raster raster = rasterOf(turned);
    // The turned picture is 20 wide and 40 high about (20, 10): columns 10 to 30 remain.
    EXPECT_TRUE(colorNear(raster.pixel(2, 10), kTransparent));
    EXPECT_TRUE(colorNear(raster.pixel(37, 10), kTransparent));
    // Counter-clockwise: the top-right quarter (green) turns to the top-left.
    EXPECT_TRUE(colorNear(raster.pixel(12, 2), kGreen));
    // The other quarters follow the same turn: bottom right goes to top right, top left to bottom
    // left, and bottom left to bottom right.
    EXPECT_TRUE(colorNear(raster.pixel(27, 2), kBlue));
    EXPECT_TRUE(colorNear(raster.pixel(12, 17), kRed));
    EXPECT_TRUE(colorNear(raster.pixel(27, 17), kYellow));
}

// The turn is about the image's own centre, here (120, 60), and not the plane's origin. The 40 x
// 20 picture becomes 20 x 40 around that point, so the box runs from (110, 40) to (130, 80) and
// nothing is cut.
TEST(RotationTest, BoundingBoxExtentKeepsTheWholeTurnedImage) {
    const Image image = quadrantImage(40, 20).translated(100, 50);
    const Image turned = valueOf(CVHelper::rotateAboutCenter(image, std::numbers::pi / 2,
                                                             CVHelper::RotatedExtent::BoundingBox));
    EXPECT_NEAR(turned.extent().x, 110, 1e-9);
    EXPECT_NEAR(turned.extent().y, 40, 1e-9);
    EXPECT_NEAR(turned.extent().width, 20, 1e-9);
    EXPECT_NEAR(turned.extent().height, 40, 1e-9);
    const Raster raster = rasterOf(turned);
    // The raster's first and last pixels are real picture corners, which shows that the box fits
    // tightly without a transparent margin.
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kGreen));
    EXPECT_TRUE(colorNear(raster.pixel(19, 39), kYellow));
    EXPECT_FALSE(CVHelper::rotateAboutCenter(image, NAN).has_value());
}

}  // namespace
}  // namespace corvisto
