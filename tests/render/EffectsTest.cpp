// Reflection strip rows and fade, shadow under and over the frame, glare, and missing pictures.
#include <gtest/gtest.h>

#include "render/Effects.h"
#include "render/GeometricOperations.h"
#include "render/ImageTestSupport.h"
#include "render/RenderTestSupport.h"

namespace corvisto {
namespace {

using testing::CapturedLog;
using testing::colorNear;
using testing::rasterOf;
using testing::valueOf;

// Tests the picture effects around a device frame: the reflection strip, the shadow and the glare.
// The reflection tests work on a synthetic composition whose red value encodes the row number, so
// a pixel tells which source row it came from. The shadow and glare tests share a fixture that
// holds picture files, the assets read from them, a configuration and a captured log. They pass a
// composition through CVHelper, turn the result into a raster and probe single pixels. Because the
// assets keep pictures they have read, a picture must be removed before those assets first load
// it.
TEST(ReflectionGeometryTest, StripHeightIsAWholePercentageOfTheCanvasTruncated) {
    EXPECT_EQ(ReflectionGeometry::stripHeight(5, 2000), 100);
    EXPECT_EQ(ReflectionGeometry::stripHeight(50, 2000), 1000);
    // Guards against computing the share in floating point: 0.29 * 100 gives 28.999999999999996 as
    // a double, which would truncate to 28.
    EXPECT_EQ(ReflectionGeometry::stripHeight(29, 100), 29);
    EXPECT_EQ(ReflectionGeometry::stripHeight(1, 99), 0);
    // 3 % of 1399 is 41.97, and the fraction is dropped rather than rounded.
    EXPECT_EQ(ReflectionGeometry::stripHeight(3, 1399), 41);
    // Heights far beyond any canvas stay exact instead of wrapping round.
    EXPECT_EQ(ReflectionGeometry::stripHeight(2'000'000, 4000), 80'000'000);
    // The expected value is a double literal because it exceeds the 32-bit integer range.
    EXPECT_EQ(ReflectionGeometry::stripHeight(2'147'483'647, 4000), 85'899'345'880.0);
}

TEST(ReflectionGeometryTest, BottomLineIsTheDevicesBottomEdgeOnTheCanvas) {
    // The plain ratio would give 1901.5. The expected 1900 follows from cutting the ratio to a
    // whole percentage first: 3803 of 4000 is 95.075 %, so 95 % of 2000. In the next case 98.75 %
    // becomes 98 % of 100.
    EXPECT_EQ(ReflectionGeometry::bottomLine(3803, 4000, 2000), 1900);
    EXPECT_EQ(ReflectionGeometry::bottomLine(395, 400, 100), 98);
}

/// A 10 × 40 composition: the first `opaqueRows` rows opaque with red = (row + 1) / 40, the
/// rest transparent.
Image rowsComposition(int opaqueRows = 30) {
    return testing::makeImage(10, 40, [opaqueRows](int, int y) {
        // Counting from row + 1 keeps red above zero even in row 0, so the top row can still be
        // told from black.
        return y < opaqueRows ? Rgba{(y + 1) / 40.0, 0.5, 0, 1} : Rgba{0, 0, 0, 0};
    });
}

// With the line at 30 and a strip of 8 rows, canvas rows 30 to 37 are filled. Strip row 0 shows
// source row 29 (red 0.75) at alpha 7.5 / 8, and strip row 7 shows source row 22 (red 0.575) at
// alpha 0.5 / 8.
TEST(ReflectionTest, MirrorsTheRowsAboveTheLineBelowItFadingRowByRow) {
    CapturedLog log;
    const Raster raster =
        rasterOf(valueOf(CVHelper::addReflection(rowsComposition(), 8, 30, log.log())));

    ASSERT_EQ(raster.width(), 10);
    ASSERT_EQ(raster.height(), 40);
    for (int row = 0; row < 8; ++row) {
        const Rgba pixel = raster.pixel(4, 30 + row);
        // Strip row r shows source row 29 − r with the fade's coverage at its centre.
        EXPECT_NEAR(pixel.alpha, (8 - row - 0.5) / 8, 1.5 / 255) << row;
        // Neighbouring source rows differ by 1 / 40 in red, about 6.4 / 255, so the tolerance
        // still catches a mirror that is off by one row.
        EXPECT_NEAR(pixel.red, (29 - row + 1) / 40.0, 2.5 / 255) << row;
    }
    // Row 38 is the first one below the strip, and row 29 the last one above the line, which must
    // keep its original colour and full opacity.
    EXPECT_EQ(raster.pixel(4, 38).alpha, 0);
    EXPECT_TRUE(colorNear(raster.pixel(4, 29), {30 / 40.0, 0.5, 0, 1}));
    // The logged rectangle measures y from the bottom: 30 rows above the line in a canvas of 40
    // leave 40 − 30 = 10 below them.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"mockupBottomY 30.0",
                                        "sourceImageCI <Image 10.0 x 30.0 at (0.0, 10.0)>"}));
}

// Only 5 source rows exist above the line, but the fade still spans the full 12 strip rows. The
// last mirrored row, strip row 4, therefore has alpha 7.5 / 12 instead of fading out near zero.
TEST(ReflectionTest, AStripTallerThanTheSourceShowsAllOfItAndLeavesItsLowerRowsTransparent) {
    CapturedLog log;
    const Raster raster =
        rasterOf(valueOf(CVHelper::addReflection(rowsComposition(5), 12, 5, log.log())));

    for (int row = 0; row < 5; ++row) {
        EXPECT_NEAR(raster.pixel(0, 5 + row).alpha, (12 - row - 0.5) / 12, 1.5 / 255) << row;
        EXPECT_NEAR(raster.pixel(0, 5 + row).red, (4 - row + 1) / 40.0, 2.5 / 255) << row;
    }
    // Canvas row 12 is strip row 7: inside the strip, but past the five rows there are to mirror.
    EXPECT_EQ(raster.pixel(0, 12).alpha, 0);
}

// A height of zero is a valid input, as small percentages truncate to it. The pixels must stay
// identical byte for byte, yet both log lines are still written.
TEST(ReflectionTest, AStripOfNoRowsAddsNothing) {
    CapturedLog log;
    const Image composition = rowsComposition();
    const Image result = valueOf(CVHelper::addReflection(composition, 0, 30, log.log()));
    EXPECT_EQ(result.extent(), composition.extent());
    const Raster before = rasterOf(composition);
    const Raster after = rasterOf(result);
    EXPECT_TRUE(std::equal(before.bytes().begin(), before.bytes().end(), after.bytes().begin()));
    EXPECT_EQ(log.lines().size(), 2u);
}

/// A fixture frame at its own size as the composition the effects work on.
class EffectsTest : public ::testing::Test {
protected:
    // Lets a derived fixture change the layers or colours before the picture files and the assets
    // are set up.
    explicit EffectsTest(testing::FixtureOptions options = {}) : m_fixture(options) {}

    // Reads the frame by its catalogue file name, not through the mockup's layers, so it also
    // works in tests that take the FRAME layer away.
    Image composition() {
        return valueOf(m_assets.catalogueImage(m_fixture.options().id + "-frame.png"));
    }

    // Must be declared before the assets, which are constructed from its image store.
    testing::FixtureFolder m_fixture;
    RenderAssets m_assets{m_fixture.images(), nullptr};
    // The tests rely on the defaults: shadow on and glare off.
    MockupRenderConfiguration m_configuration;
    CapturedLog m_log;
};

// The fixture's body is inset by 8 pixels; its shadow is the body moved 6 pixels right and
// down. Pixel (195, 300) is shadow only; (100, 385) is body over shadow.
constexpr int kShadowOnlyX = 195;
constexpr int kBodyY = 385;

TEST_F(EffectsTest, AShadowBelowTheFramesZIndexLiesUnderTheDevice) {
    // These checks confirm that the probe points lie where the test assumes, so a changed fixture
    // fails here and not as a puzzling colour mismatch.
    ASSERT_TRUE(testing::isShadowPixel(m_fixture.options(), kShadowOnlyX, 300));
    ASSERT_TRUE(testing::isBodyPixel(m_fixture.options(), 100, kBodyY));
    const Raster raster = rasterOf(valueOf(CVHelper::addShadow(
        m_fixture.mockup(), m_configuration, composition(), m_assets, m_log.log())));

    EXPECT_TRUE(colorNear(raster.pixel(kShadowOnlyX, 300), testing::kShadowColor));
    EXPECT_TRUE(colorNear(raster.pixel(100, kBodyY), m_fixture.options().bodyColor));
    // Pixel (2, 2) is outside the body's 8 pixel inset, and the shadow starts even further in, so
    // nothing may be drawn there.
    EXPECT_EQ(raster.pixel(2, 2).alpha, 0);
}

class ShadowOverTest : public EffectsTest {
protected:
    ShadowOverTest() : EffectsTest(options()) {}
    // Static because it is called to build the base class argument, before any part of the object
    // exists.
    static testing::FixtureOptions options() {
        testing::FixtureOptions options;
        options.shadowZIndex = 5;
        return options;
    }
};

TEST_F(ShadowOverTest, AShadowAtOrAboveTheFramesZIndexLiesOverTheDevice) {
    const Raster raster = rasterOf(valueOf(CVHelper::addShadow(
        m_fixture.mockup(), m_configuration, composition(), m_assets, m_log.log())));

    // The body's 0.2 grey is darkened to half, which shows that the shadow was composited over it.
    // The shadow-only pixel looks the same in either order.
    EXPECT_TRUE(colorNear(raster.pixel(100, kBodyY), {0.1, 0.1, 0.1, 1}));
    EXPECT_TRUE(colorNear(raster.pixel(kShadowOnlyX, 300), testing::kShadowColor));
}

// Both cases share one set of assets, so the order matters: the render with the shadow off must
// not read the picture, or the later one could still find it after its removal. A picture that is
// not stored gives a diagnostic and a successful result without the shadow.
TEST_F(EffectsTest, NoShadowWhenItIsOffOrItsPictureIsNotStored) {
    const Image frame = composition();
    m_configuration.shadow = false;
    const Image off = valueOf(
        CVHelper::addShadow(m_fixture.mockup(), m_configuration, frame, m_assets, m_log.log()));
    EXPECT_EQ(rasterOf(off).pixel(kShadowOnlyX, 300).alpha, 0);

    m_configuration.shadow = true;
    m_fixture.removePicture("shadow");
    const Image missing = valueOf(
        CVHelper::addShadow(m_fixture.mockup(), m_configuration, frame, m_assets, m_log.log()));
    EXPECT_EQ(rasterOf(missing).pixel(kShadowOnlyX, 300).alpha, 0);
    EXPECT_NE(m_log.diagnostics().find("SHADOW picture fixture-phone-shadow.png is not stored"),
              std::string::npos);
}

// Unlike a picture that is merely not stored, a broken layer setup yields no image at all. Both
// failures write to the same log, so the two messages are looked for at the end.
TEST_F(EffectsTest, AShadowLayerWithoutAFileOrWithoutAFrameFailsTheRender) {
    const Mockup& mockup = m_fixture.mockup();
    const Mockup noFile = testing::withLayer(
        mockup, "fixture-phone-shadow",
        std::make_shared<const Layer>(Layer{"fixture-phone-shadow", "SHADOW", 0, {}, {}}));
    const Mockup noFrame = testing::withLayer(mockup, "fixture-phone-frame", nullptr);

    EXPECT_FALSE(
        CVHelper::addShadow(noFile, m_configuration, composition(), m_assets, m_log.log()));
    EXPECT_FALSE(
        CVHelper::addShadow(noFrame, m_configuration, composition(), m_assets, m_log.log()));
    EXPECT_NE(m_log.diagnostics().find("has no file"), std::string::npos);
    EXPECT_NE(m_log.diagnostics().find("no FRAME layer"), std::string::npos);
}

// Renders the same frame three times: glare off by default, glare on, and glare on with its
// picture removed. The last must succeed and leave the body colour as it was.
TEST_F(EffectsTest, GlareLiesOnTopWhenItIsOnAndItsPictureIsStored) {
    const Image frame = composition();
    // (12, 100) is body under the glare band; (100, kBodyY) is body outside it.
    ASSERT_TRUE(testing::isGlarePixel(m_fixture.options(), 12, 100));
    ASSERT_TRUE(testing::isBodyPixel(m_fixture.options(), 12, 100));
    const Raster off = rasterOf(valueOf(
        CVHelper::addGlare(m_fixture.mockup(), m_configuration, frame, m_assets, m_log.log())));
    m_configuration.glare = true;
    const Raster on = rasterOf(valueOf(
        CVHelper::addGlare(m_fixture.mockup(), m_configuration, frame, m_assets, m_log.log())));
    m_fixture.removePicture("glare");
    // A later render: its own assets, since one render's assets keep what they read.
    RenderAssets later{m_fixture.images(), nullptr};
    const Raster missing = rasterOf(valueOf(
        CVHelper::addGlare(m_fixture.mockup(), m_configuration, frame, later, m_log.log())));

    const Rgba body = m_fixture.options().bodyColor;
    EXPECT_TRUE(colorNear(off.pixel(12, 100), body));
    EXPECT_TRUE(colorNear(on.pixel(12, 100), {0.4, 0.4, 0.4, 1}));  // 0.25 white over 0.2 grey
    EXPECT_TRUE(colorNear(on.pixel(100, kBodyY), body));
    EXPECT_TRUE(colorNear(missing.pixel(12, 100), body));
}

// At half scale the glare probe (12, 100) moves to (6, 50). Finding the lit colour there shows
// that the glare picture was fitted to the smaller composition. The wider tolerance leaves room
// for resampling differences.
TEST_F(EffectsTest, EffectsStretchTheirPicturesToTheComposition) {
    m_configuration.glare = true;
    const Image small = valueOf(Utils::lanczosResize(composition(), 100, 200));
    const Raster raster = rasterOf(valueOf(
        CVHelper::addGlare(m_fixture.mockup(), m_configuration, small, m_assets, m_log.log())));
    ASSERT_EQ(raster.width(), 100);
    EXPECT_TRUE(colorNear(raster.pixel(6, 50), {0.4, 0.4, 0.4, 1}, 0.03));
}

}  // namespace
}  // namespace corvisto
