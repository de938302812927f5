// The gradient generator: linear and radial types, colour choice, refusals.
#include <gtest/gtest.h>

#include "render/Gradient.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::rasterOf;
using testing::valueOf;

// Checks the extent on the way, so each test below gets a raster whose origin is (0, 0) and whose
// size is the one requested, and can look at pixels alone.
Raster gradientRaster(const std::vector<Rgba>& colors, int type, double width, double height) {
    const Image gradient = valueOf(CVHelper::generateGradient(colors, type, width, height));
    EXPECT_EQ(gradient.extent(), (RectD{0, 0, width, height}));
    return rasterOf(gradient);
}

TEST(GradientTest, LinearTypesRunFromTheFirstToTheLastColour) {
    const Raster vertical = gradientRaster({kRed, kBlue}, 1, 20, 100);
    // Colours are sampled at pixel centres: row 0 of 100 lies 0.5 / 100 = 0.005 along the ramp, so
    // red is 0.995 and not 1. Row 99 mirrors that at 0.995.
    EXPECT_TRUE(colorNear(vertical.pixel(10, 0), {0.995, 0, 0.005, 1}, 0.01));
    EXPECT_TRUE(colorNear(vertical.pixel(10, 99), {0.005, 0, 0.995, 1}, 0.01));
    // Row 50 has its centre at 50.5 / 100 = 0.505, which is why blue leads red slightly. Reading
    // column 0 instead of 10 also shows that x has no influence.
    EXPECT_TRUE(colorNear(vertical.pixel(0, 50), {0.495, 0, 0.505, 1}, 0.01));

    const Raster horizontal = gradientRaster({kRed, kBlue}, 2, 100, 20);
    // The end columns are 0.005 away from the pure colours, which the tolerance of 0.01 absorbs.
    EXPECT_TRUE(colorNear(horizontal.pixel(0, 10), kRed, 0.01));
    EXPECT_TRUE(colorNear(horizontal.pixel(99, 0), kBlue, 0.01));
}

TEST(GradientTest, RadialRunsFromTheLastColourInsideToTheFirstOutside) {
    // 1000 × 600: centre (500, 300), inner radius 50, outer radius 500.
    const Raster radial = gradientRaster({kRed, kBlue}, 3, 1000, 600);
    EXPECT_TRUE(colorNear(radial.pixel(500, 300), kBlue));
    // About 40 from the centre, still within the inner radius of 50, where the colour stays flat.
    EXPECT_TRUE(colorNear(radial.pixel(540, 300), kBlue));
    // The centre of column 999 is 499.5 away: (499.5 - 50) / 450 = 0.999 of the way to red. The
    // corner checked next is about 583 away, beyond the outer radius.
    EXPECT_TRUE(colorNear(radial.pixel(999, 300), kRed));
    EXPECT_TRUE(colorNear(radial.pixel(0, 0), kRed));
    // Halfway between the radii (distance 275) is halfway between the colours.
    EXPECT_TRUE(colorNear(radial.pixel(775, 300), {0.5, 0, 0.5, 1}, 0.01));
}

TEST(GradientTest, UsesOnlyTheFirstAndLastColours) {
    // A single colour serves as both first and last, so the ramp is flat.
    const Raster flat = gradientRaster({kGreen}, 1, 10, 10);
    EXPECT_TRUE(colorNear(flat.pixel(0, 0), kGreen));
    EXPECT_TRUE(colorNear(flat.pixel(9, 9), kGreen));

    const Raster three = gradientRaster({kRed, kGreen, kBlue}, 2, 100, 4);
    // Were the middle colour used, this column would be almost pure green.
    EXPECT_TRUE(colorNear(three.pixel(50, 0), {0.495, 0, 0.505, 1}, 0.01));
}

TEST(GradientTest, InterpolatesStraightColourAndPremultipliesAfterwards) {
    const Raster fade = gradientRaster({{1, 0, 0, 1}, {1, 0, 0, 0}}, 2, 100, 2);
    // Column 50 is 0.505 along, so alpha is 1 - 0.505 = 0.495. Red reads back as 1 because only
    // the alpha differs between the two ends.
    EXPECT_TRUE(colorNear(fade.pixel(50, 0), {1, 0, 0, 0.495}, 0.01));
}

TEST(GradientTest, RefusesWhatItCannotDraw) {
    EXPECT_FALSE(CVHelper::generateGradient({}, 1, 10, 10).has_value());
    // The drawable types are 1 to 3, so the values just outside on both sides are tried.
    EXPECT_FALSE(CVHelper::generateGradient({kRed}, 4, 10, 10).has_value());
    EXPECT_FALSE(CVHelper::generateGradient({kRed}, 0, 10, 10).has_value());
    EXPECT_FALSE(CVHelper::generateGradient({kRed}, 1, 0, 10).has_value());
    // NaN compares false with everything, so a plain test for a size of zero or less would let it
    // through.
    EXPECT_FALSE(CVHelper::generateGradient({kRed}, 1, 10, NAN).has_value());
}

}  // namespace
}  // namespace corvisto
