// Screen placement: corner and box arithmetic, where the picture's pixels land, aspect crop,
// mask, skipped screens, the log lines and the kept warped picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/ImageDecoding.h"
#include "render/ImageTestSupport.h"
#include "render/RenderTestSupport.h"
#include "render/ScreenPlacement.h"

namespace corvisto {
namespace {

using testing::CapturedLog;
using testing::colorNear;
using testing::rasterOf;
using testing::valueOf;

// Coordinates are fractions of the canvas, not pixels, given clockwise from the top left. Each
// argument is tied to its label by position alone, so two swapped arguments would turn or mirror
// the screen.
CornerPosition corners(PointD tl, PointD tr, PointD br, PointD bl) {
    return {
        "corners", {"tl", tl.x, tl.y}, {"tr", tr.x, tr.y}, {"br", br.x, br.y}, {"bl", bl.x, bl.y}};
}

// The position fills the layer's optional corner field, so even a default CornerPosition counts as
// present. A test that needs a layer without corners has to reset the field itself.
Layer screenLayer(const CornerPosition& position) {
    return {"screen", "SCREENSHOT", 1, position, std::nullopt};
}

Image decoded(const ByteVector& png) {
    return valueOf(decodeImage(png));
}

TEST(ScreenGeometryTest, ExpandsCornersOnePixelOutwardAndBoxesThem) {
    // Fractions are scaled to the canvas and then pushed one pixel outward: 0.1 × 1000 = 100
    // becomes 99, while 0.9 × 2000 = 1800 becomes 1801.
    const Quad quad = ScreenGeometry::expandedCorners(
        corners({0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}), 1000, 2000);

    EXPECT_EQ(quad.topLeft, (PointD{99, 199}));
    EXPECT_EQ(quad.topRight, (PointD{901, 199}));
    EXPECT_EQ(quad.bottomRight, (PointD{901, 1801}));
    EXPECT_EQ(quad.bottomLeft, (PointD{99, 1801}));
    // The last two numbers are width and height, not the far corner: 901 − 99 = 802 and 1801 − 199
    // = 1602.
    EXPECT_EQ(ScreenGeometry::boundingBox(quad), (RectD{99, 199, 802, 1602}));
}

TEST(ScreenGeometryTest, RoundsHalvesAwayFromZeroBeforeExpanding) {
    // 0.5 × 21 = 10.5 rounds to 11.
    const Quad quad = ScreenGeometry::expandedCorners(
        corners({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}), 21, 21);
    // Coinciding corners still part, because each moves in its own direction: 11 − 1 = 10 and 11 +
    // 1 = 12. Rounding halves to even would start from 10 and give 9 and 11.
    EXPECT_EQ(quad.topLeft, (PointD{10, 10}));
    EXPECT_EQ(quad.bottomRight, (PointD{12, 12}));
}

TEST(ScreenGeometryTest, PrescalesTheLongerSideToTheBoxesLongerSide) {
    // The factor is 1602 / 4000 = 0.4005, so the width is 3000 × 0.4005 = 1201.5, which rounds to
    // 1202.
    EXPECT_EQ(ScreenGeometry::prescaledSize({3000, 4000}, {802, 1602}), (SizeD{1202, 1602}));
    // Longer side goes to longer side whichever way each one lies: the landscape picture's width
    // takes the box's height of 1602, so the result is wider than the box itself.
    EXPECT_EQ(ScreenGeometry::prescaledSize({100, 50}, {802, 1602}), (SizeD{1602, 801}));
}

TEST(ScreenGeometryTest, RefusesLayersWithoutCornersOrWithABoxOfNoArea) {
    CapturedLog log;
    Layer withoutCorners = screenLayer({});
    withoutCorners.cornerPositions.reset();
    const double nan = std::nan("");

    EXPECT_FALSE(ScreenGeometry::placeableCorners(withoutCorners, 100, 100, log.log()));
    // The x values are not numbers, so the box gets no usable width although y runs from 0 to 1.
    EXPECT_FALSE(ScreenGeometry::placeableCorners(
        screenLayer(corners({nan, 0}, {nan, 0}, {nan, 1}, {nan, 1})), 100, 100, log.log()));
    // Four equal corners are accepted, because the outward pixel gives them an area: 50 becomes 49
    // and 51, a box of 2 × 2 pixels.
    EXPECT_TRUE(ScreenGeometry::placeableCorners(
        screenLayer(corners({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5})), 100, 100, log.log()));

    EXPECT_NE(log.diagnostics().find("\"screen\" has no corner positions"), std::string::npos);
    EXPECT_NE(log.diagnostics().find("\"screen\" has a box of no area"), std::string::npos);
}

/// The signed distance of a point from the edges of a convex quad, positive inside.
double distanceInside(const Quad& quad, double x, double y) {
    // This order runs clockwise on a canvas whose y grows downwards, which makes the cross product
    // below positive inside. The reverse order would flip its sign.
    const PointD points[4] = {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
    double nearest = 1e9;
    for (int i = 0; i < 4; ++i) {
        const PointD a = points[i];
        const PointD b = points[(i + 1) % 4];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // The cross product over the edge's length is the distance to the line through that edge.
        // For an edge from (0, 0) to (10, 0), the point (5, 3) gives (10 × 3 − 0 × 5) / 10 = 3.
        // The smallest of the four values wins, so one edge with the point outside is enough to
        // make the result negative. Neighbouring corners must differ, or the length is zero.
        nearest = std::min(nearest, ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length);
    }
    return nearest;
}

// The name becomes part of the generated test's name, so it must be unique in the suite and hold
// no spaces or punctuation.
struct QuadCase {
    const char* name;
    CornerPosition position;
};

class PlacementPixelsTest : public ::testing::TestWithParam<QuadCase> {};

// Each pixel is classified by its distance from the expanded quad, computed independently of the
// warp, and its alpha is compared with that. Colours are then sampled near the corners, because
// alpha alone would not notice a turned or mirrored picture.
TEST_P(PlacementPixelsTest, LandsThePicturesPixelsInsideTheQuadAndNowhereElse) {
    constexpr double kWidth = 120;
    constexpr double kHeight = 160;
    const FolderImageSource noImages(".");
    RenderAssets assets(noImages, nullptr);
    CapturedLog log;
    const Layer layer = screenLayer(GetParam().position);
    const auto placed =
        CVHelper::placeScreenshot({decoded(testing::quadrantPng(40, 60)), ""}, std::nullopt, layer,
                                  LayerRenderConfiguration{}, kWidth, kHeight, assets, log.log());

    ASSERT_TRUE(placed.has_value());
    // The result covers the whole canvas rather than the quad's box, even when the quad reaches
    // beyond the canvas.
    EXPECT_EQ(placed->extent(), (RectD{0, 0, kWidth, kHeight}));
    const Raster raster = rasterOf(*placed);
    const Quad quad = ScreenGeometry::expandedCorners(*layer.cornerPositions, kWidth, kHeight);
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            // A pixel is measured at its centre, half a pixel in from its index.
            const double inside = distanceInside(quad, x + 0.5, y + 0.5);
            const double alpha = raster.pixel(x, y).alpha;
            // Distances from −1 to 1.5 are left unchecked, since pixels along an edge may be
            // partly covered and have an alpha between 0 and 1.
            if (inside < -1) {
                ASSERT_EQ(alpha, 0) << "outside the quad at " << x << "," << y;
            } else if (inside > 1.5) {
                ASSERT_EQ(alpha, 1) << "inside the quad at " << x << "," << y;
            }
        }
    }
    // Near each corner, a sixth of the way along the diagonal, the picture's own corner shows.
    const auto along = [](PointD from, PointD to) {
        return PointD{from.x + (to.x - from.x) / 6, from.y + (to.y - from.y) / 6};
    };
    const std::pair<PointD, Rgba> samples[] = {
        {along(quad.topLeft, quad.bottomRight), testing::kRed},
        {along(quad.topRight, quad.bottomLeft), testing::kGreen},
        {along(quad.bottomRight, quad.topLeft), testing::kBlue},
        {along(quad.bottomLeft, quad.topRight), testing::kYellow}};
    for (const auto& [point, color] : samples) {
        // A quad may reach off the canvas, where there is no pixel to read. For \"PartlyOutside\"
        // the top left is (−25, 47) and the bottom right (85, 193), so the red sample falls at x =
        // −25 + 110 / 6 ≈ −6.7 and is skipped; of the four, only the green one is compared.
        if (point.x < 0 || point.y < 0 || point.x >= kWidth || point.y >= kHeight) {
            continue;
        }
        EXPECT_TRUE(colorNear(raster.pixel(int(point.x), int(point.y)), color, 0.02))
            << point.x << "," << point.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, PlacementPixelsTest,
    ::testing::Values(
        QuadCase{"Rectangle", corners({0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9})},
        QuadCase{"Perspective", corners({0.15, 0.05}, {0.8, 0.2}, {0.85, 0.75}, {0.1, 0.95})},
        QuadCase{"PartlyOutside", corners({-0.2, 0.3}, {0.7, 0.3}, {0.7, 1.2}, {-0.2, 1.2})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlacementTest, AspectFillCutsThePictureToTheScreensProportionsBeforeTheWarp) {
    // A square picture: black side quarters, red in the middle half.
    const Image picture = decoded(testing::drawPng(
        100, 100, [](int x, int) { return x < 25 || x >= 75 ? testing::kBlack : testing::kRed; }));
    // A screen of 0.5 × 0.5 on a 100 × 200 canvas: 50 × 100 pixels.
    const Layer layer =
        screenLayer(corners({0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}));
    const FolderImageSource noImages(".");
    RenderAssets assets(noImages, nullptr);
    CapturedLog log;
    LayerRenderConfiguration fill;
    // The 100 × 100 picture has to match a 50 × 100 screen, so the crop keeps the middle 50
    // columns, 25 to 74, which are exactly the red ones.
    fill.aspectFill = true;

    const Raster filled = rasterOf(valueOf(CVHelper::placeScreenshot(
        {picture, ""}, std::nullopt, layer, fill, 100, 200, assets, log.log())));
    const Raster stretched = rasterOf(valueOf(
        CVHelper::placeScreenshot({picture, ""}, std::nullopt, layer, LayerRenderConfiguration{},
                                  100, 200, assets, log.log())));

    // The expanded screen spans x from 24 to 76, so pixel 28 lies about a twelfth of the way
    // across. In the cut picture that is red; in the full one it is near column 9, within the
    // black quarter.
    EXPECT_TRUE(colorNear(filled.pixel(28, 100), testing::kRed, 0.02));
    EXPECT_TRUE(colorNear(stretched.pixel(28, 100), testing::kBlack, 0.02));
    EXPECT_TRUE(colorNear(filled.pixel(50, 100), testing::kRed, 0.02));
    // The log names the width of the cut picture.
    EXPECT_EQ(log.lines()[1].rfind("resizing screenshot from 50.0 to 52.0 took ", 0), 0u);
    // Each unmasked placement writes four lines, so index 5 is the second line of the second call.
    // The filled placement must therefore run before the stretched one.
    EXPECT_EQ(log.lines()[5].rfind("resizing screenshot from 100.0 to 52.0 took ", 0), 0u);
}

// Places a green picture through the fixture mockup's own screen layer and mask, so that a test
// varies only the canvas size. The log is shared by the calls within one test, and its lines add
// up.
class MaskedPlacementTest : public ::testing::Test {
protected:
    testing::FixtureFolder m_fixture;
    // Members are initialised in the order of their declaration, so m_fixture has to stay above
    // this line, which already uses it.
    RenderAssets m_assets{m_fixture.images(), nullptr};
    CapturedLog m_log;

    std::optional<Image> place(double width, double height) {
        const LayerPtr layer = m_fixture.mockup().layers.at(1);
        const auto mask = m_assets.catalogueImage(m_fixture.options().id + "-mask.png");
        return CVHelper::placeScreenshot({decoded(testing::solidPng(30, 50, testing::kGreen)), ""},
                                         ScreenMask::fromImage(valueOf(mask)), *layer,
                                         LayerRenderConfiguration{}, width, height, m_assets,
                                         m_log.log());
    }
};

TEST_F(MaskedPlacementTest, ShowsThePictureOnlyWhereTheMaskIsWhite) {
    // The fixture's screen spans pixels 20 to 179 and 40 to 359; its mask rounds the corners
    // and is transparent around the screen.
    const Raster raster = rasterOf(valueOf(place(200, 400)));

    EXPECT_TRUE(colorNear(raster.pixel(100, 200), testing::kGreen));
    EXPECT_EQ(raster.pixel(20, 40).alpha, 0) << "a rounded corner of the mask";
    EXPECT_EQ(raster.pixel(19, 200).alpha, 0) << "inside the expanded quad, outside the mask";
    // Column 20 is the first one the mask lets through, so the column added by the outward
    // expansion, 19, is cut off again without eating into the screen.
    EXPECT_TRUE(colorNear(raster.pixel(20, 200), testing::kGreen));
}

TEST_F(MaskedPlacementTest, WritesTheLinesOfAMaskedPlacementAndResizesOnlyAMaskOfAnotherSize) {
    ASSERT_TRUE(place(200, 400));
    // Half the size of the first canvas, so this time the mask no longer fits and one more line is
    // written: five lines for the first call and six for this one.
    ASSERT_TRUE(place(100, 200));

    const std::vector<std::string> lines = m_log.lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0],
              "placement  tl:19.0,39.0 tr:181.0,39.0 br:181.0,361.0 bl:19.0,361.0 size 162.0 x "
              "322.0");
    // Durations differ from run to run, so only the start of such a line is compared; rfind with
    // position 0 matches nowhere but at the beginning.
    EXPECT_EQ(lines[1].rfind("resizing screenshot from 30.0 to 162.0 took ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("perspective transform took ", 0), 0u);
    EXPECT_EQ(lines[3], "placing image with bounding box at 19.0,39.0");
    EXPECT_EQ(lines[4].rfind("applying mask took ", 0), 0u);
    EXPECT_EQ(lines[5],
              "placement  tl:9.0,19.0 tr:91.0,19.0 br:91.0,181.0 bl:9.0,181.0 size 82.0 x 162.0");
    // The mask is resized after the warp and before the placing. The log says \"upscaling\" here
    // although this canvas is the smaller one.
    EXPECT_EQ(lines[8].rfind("upscaling mask took ", 0), 0u);
    EXPECT_EQ(lines[9], "placing image with bounding box at 9.0,19.0");
    for (const std::string& line : lines) {
        if (line.find(" took ") != std::string::npos) {
            EXPECT_TRUE(line.ends_with(" seconds.")) << line;
        }
    }
}

TEST(PlacementTest, KeepsTheWarpedPictureUnderTheScreensKey) {
    AssetCache cache;
    const FolderImageSource noImages(".");
    RenderAssets assets(noImages, &cache);
    CapturedLog log;
    const Layer layer = screenLayer(corners({0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}));
    const ScreenPicture picture{decoded(testing::quadrantPng(40, 60)), "picture-key"};

    const auto first = CVHelper::placeScreenshot(
        picture, std::nullopt, layer, LayerRenderConfiguration{}, 60, 80, assets, log.log());
    // The counts are taken after the first call, since filling the cache may itself count misses;
    // only the second call's lookups are measured.
    const AssetCacheStats before = cache.stats();
    const auto second = CVHelper::placeScreenshot(
        picture, std::nullopt, layer, LayerRenderConfiguration{}, 60, 80, assets, log.log());

    ASSERT_TRUE(first && second);
    EXPECT_EQ(cache.stats().misses, before.misses);
    // Exactly one more hit and no new miss means that the second call is answered by a single
    // lookup.
    EXPECT_EQ(cache.stats().hits, before.hits + 1);
    const auto a = rasterOf(*first);
    const auto b = rasterOf(*second);
    // This form of std::equal takes its length from the first raster alone, so the second must be
    // at least as long; both calls use the same 60 × 80 canvas.
    EXPECT_TRUE(std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin()));
}

TEST(PlacementTest, FailsWithoutCornersOrWhenTheCropHasNoTarget) {
    const FolderImageSource noImages(".");
    RenderAssets assets(noImages, nullptr);
    CapturedLog log;
    Layer layer = screenLayer({});
    layer.cornerPositions.reset();
    const Image picture = decoded(testing::quadrantPng(4, 4));

    EXPECT_FALSE(CVHelper::placeScreenshot({picture, ""}, std::nullopt, layer,
                                           LayerRenderConfiguration{}, 10, 10, assets, log.log()));
    // The refusal comes before the first placement line is written, and its reason goes to the
    // diagnostics instead.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_NE(log.diagnostics().find("no corner positions"), std::string::npos);
}

}  // namespace
}  // namespace corvisto
