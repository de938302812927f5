// Colour invert, colour controls, hue and opacity on straight colours.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/ColorOperations.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::makeImage;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

/// The colour of the single pixel of the image after an operation.
Rgba onePixel(const std::optional<Image>& image) {
    // Callers must hand in an image with a finite extent, so infinite results are cropped by the
    // tests themselves.
    return rasterOf(valueOf(image)).pixel(0, 0);
}

TEST(ColorInvertTest, InvertsColourAndKeepsAlpha) {
    // Each channel becomes 1 - value, so 0.2 turns into 0.8. The half alpha shows that straight
    // colours are inverted, not premultiplied ones.
    EXPECT_TRUE(colorNear(onePixel(Utils::colorInvert(solidImage(1, 1, {0.2, 0.4, 0.6, 0.5}))),
                          {0.8, 0.6, 0.4, 0.5}, 2.5 / 255));
    // Fully transparent pixels have to stay zero and must not become white with no alpha.
    const Image cleared = valueOf(Utils::colorInvert(Image::clear()));
    EXPECT_TRUE(colorNear(rasterOf(cleared.cropped({0, 0, 1, 1})).pixel(0, 0), {0, 0, 0, 0}));
}

TEST(ColorControlsTest, AppliesSaturationContrastAndBrightness) {
    struct Case {
        const char* name;
        double brightness, contrast, saturation;
        Rgba input, expected;
    };
    const double lumaOfRed = 0.2126;
    // Saturation moves a channel away from luma. For {0.6, 0.5, 0.5} luma is 0.52126, and doubling
    // the distance takes red to 0.67874. Contrast scales around 0.5 before brightness is added:
    // 0.4 becomes 0.3, then 0.4. The reverse order would give 0.5. Sums beyond 1 are clamped, as
    // 0.8 + 0.5 shows, and alpha is left alone.
    const Case cases[] = {
        {"neutral", 0, 1, 1, {0.2, 0.4, 0.6, 1}, {0.2, 0.4, 0.6, 1}},
        {"no saturation is grey", 0, 1, 0, kRed, {lumaOfRed, lumaOfRed, lumaOfRed, 1}},
        {"more saturation",
         0,
         1,
         2,
         {0.6, 0.5, 0.5, 1},
         {0.6 + 0.1 - 0.2126 * 0.1, 0.5 - 0.2126 * 0.1, 0.5 - 0.2126 * 0.1, 1}},
        {"no contrast is mid-grey", 0, 0, 1, {0.1, 0.9, 0.3, 1}, {0.5, 0.5, 0.5, 1}},
        {"contrast then brightness", 0.1, 2, 1, {0.4, 0.5, 0.6, 1}, {0.4, 0.6, 0.8, 1}},
        {"clamped", 0.5, 1, 1, {0.8, 0.2, 0, 0.5}, {1, 0.7, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        const Rgba result = onePixel(CVHelper::colorControls(
            solidImage(1, 1, c.input), c.brightness, c.contrast, c.saturation));
        EXPECT_TRUE(colorNear(result, c.expected, 2.5 / 255)) << c.name;
    }
    // NaN is refused with an empty result, so it can't spread into pixels.
    EXPECT_FALSE(CVHelper::colorControls(solidImage(1, 1, kRed), NAN, 1, 1).has_value());
}

TEST(HueTest, AngleFollowsTheStatedFormula) {
    // The angle is (hue - 180) × 3.14 / 180, with 3.14 and not pi. A hue of 180.4 gives 0.4 × 3.14
    // / 180, about 0.00698.
    EXPECT_DOUBLE_EQ(CVHelper::hueAngle(0), -3.14);
    EXPECT_NEAR(CVHelper::hueAngle(180), 0, 1e-15);
    EXPECT_NEAR(CVHelper::hueAngle(360), 3.14, 1e-12);
    EXPECT_NEAR(CVHelper::hueAngle(180.4), 0.00697777, 1e-7);
}

TEST(HueTest, HundredEightyIsTheIdentity) {
    const Image image = makeImage(16, 16, [](int x, int y) {
        return Rgba{x / 15.0, y / 15.0, (x + y) / 30.0, 1 - x / 30.0};
    });
    const Raster before = rasterOf(image, ComponentDepth::Eight);
    const Raster after = rasterOf(valueOf(CVHelper::hueAdjust(image, 180)), ComponentDepth::Eight);
    // The loop indexes both buffers by the first one's size, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(before.bytes().size(), after.bytes().size());
    for (std::size_t i = 0; i < before.bytes().size(); ++i) {
        // ASSERT ends the test at the first bad byte, which avoids up to 1024 failure messages.
        ASSERT_LE(std::abs(before.bytes()[i] - after.bytes()[i]), 1) << "byte " << i;
    }
}

// The hue for a third of a turn is found by inverting the angle formula: 2.0944 × 180 / 3.14 is
// about 120.06, so the hue is about 300.06.
TEST(HueTest, TurnsAboutTheGreyAxis) {
    // A third of a turn sends red to green and green to blue; grey stays grey.
    const double third = 180 + (2 * std::numbers::pi / 3) * 180 / 3.14;
    const Image image = makeImage(3, 1, [](int x, int) {
        return x == 0 ? kRed : x == 1 ? kGreen : Rgba{0.4, 0.4, 0.4, 1};
    });
    const Raster raster = rasterOf(valueOf(CVHelper::hueAdjust(image, third)));
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kGreen, 0.01));
    EXPECT_TRUE(colorNear(raster.pixel(1, 0), kBlue, 0.01));
    EXPECT_TRUE(colorNear(raster.pixel(2, 0), {0.4, 0.4, 0.4, 1}, 0.01));
    // 0 and 360 turn by -3.14 and +3.14: nearly the same colour.
    const Image orange = solidImage(1, 1, {1, 0.5, 0.1, 1});
    // The two turns differ from a full circle by about 0.003 radians, so their results are close
    // but not identical.
    EXPECT_TRUE(colorNear(onePixel(CVHelper::hueAdjust(orange, 0)),
                          onePixel(CVHelper::hueAdjust(orange, 360)), 0.01));
}

TEST(OpacityTest, MultipliesAlphaOnly) {
    struct Case {
        double opacity;
        double alpha;
    };
    // Opacity is clamped to 0 to 1 before multiplying, so 3 leaves alpha at 0.8 and -1 gives 0,
    // while 0.5 × 0.8 gives 0.4.
    for (const Case& c : {Case{0.5, 0.4}, Case{0, 0}, Case{1, 0.8}, Case{3, 0.8}, Case{-1, 0}}) {
        const Rgba result =
            onePixel(CVHelper::applyOpacity(solidImage(1, 1, {0.2, 0.4, 0.6, 0.8}), c.opacity));
        EXPECT_NEAR(result.alpha, c.alpha, 1.5 / 255) << c.opacity;
        // With zero alpha there is no colour left to compare.
        if (c.alpha > 0) {
            EXPECT_TRUE(colorNear(result, {0.2, 0.4, 0.6, c.alpha}, 2.5 / 255)) << c.opacity;
        }
    }
    const Image faded = valueOf(CVHelper::applyOpacity(Image::color(kRed), 0.25));
    // Fading must not give an infinite image bounds, so it is cropped only for reading.
    EXPECT_TRUE(faded.isInfinite());
    EXPECT_TRUE(colorNear(rasterOf(faded.cropped({0, 0, 1, 1})).pixel(0, 0), {1, 0, 0, 0.25}));
}

}  // namespace
}  // namespace corvisto
