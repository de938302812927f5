// The render entry on fixture mockups: canvas size, frame and screens, colour variants,
// stacking by zIndex, flip, position, rotation, crop, effects, background, overlays, failures,
// the log of a two-screen render and the asset cache; and the frame-only render.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>

#include "render/ImageTestSupport.h"
#include "render/RenderTestSupport.h"
#include "render/Renderer.h"

namespace corvisto {
namespace {

using testing::CapturedLog;
using testing::colorNear;
using testing::FixtureOptions;
using testing::FixtureScreen;

// One factor serves both sides, taken from the longer one: 1400 / 6000 turns 3000 into 700. The
// third case has a limit above the frame's size and keeps 1000 × 2000; the last has its longer
// side across, so the width is what meets the limit.
TEST(RenderGeometryTest, TheCanvasIsTheFrameScaledToTheRenderSizeAndNeverEnlarged) {
    EXPECT_EQ(RenderGeometry::canvasSize({3000, 6000}, 1400), (SizeD{700, 1400}));
    EXPECT_EQ(RenderGeometry::canvasSize({3000, 6000}, 4000), (SizeD{2000, 4000}));
    EXPECT_EQ(RenderGeometry::canvasSize({1000, 2000}, 4000), (SizeD{1000, 2000}));
    EXPECT_EQ(RenderGeometry::canvasSize({1001, 3000}, 1400), (SizeD{467, 1400}));  // 467.13
    EXPECT_EQ(RenderGeometry::canvasSize({1000, 100}, 300), (SizeD{300, 30}));
}

// 5000 is cut to 4000, while 1200 stays because it is below the cap.
TEST(RenderGeometryTest, TheExportSizeIsTheFramesLongerSideUpTo4000) {
    EXPECT_EQ(RenderGeometry::exportRenderSize({5000, 3000}), 4000);
    EXPECT_EQ(RenderGeometry::exportRenderSize({1200, 800}), 1200);
}

// The canvas is 0.35 of the frame, so 100 becomes 35 and 50 becomes 17.5; an offset keeps its
// fraction.
TEST(RenderGeometryTest, PositionAndCropAreMeasuredInFramePixelsAndScaledToTheCanvas) {
    EXPECT_EQ(RenderGeometry::positionOffset({100, 50}, {2000, 4000}, {700, 1400}),
              (PointD{35, 17.5}));
    // The top-left 1000 × 1000 of a 2000 × 4000 frame on a 700 × 1400 composition.
    EXPECT_EQ(RenderGeometry::cropExtent({0, 0, 1000, 1000}, {2000, 4000}, {700, 1400}),
              (RectD{0, 1050, 350, 350}));
    // At half scale the width 49.95 drops to 49. The crop is given from the top and the extent
    // counts from the bottom, so y is 200 - 10 - 25 = 165, just as 1400 - 350 gives 1050 above.
    EXPECT_EQ(RenderGeometry::cropExtent({10, 20, 99.9, 50}, {200, 400}, {100, 200}),
              (RectD{5, 165, 49, 25}));
}

/// One fixture mockup, a configuration showing quadrant pictures, and a captured log.
struct Scene {
    // The configuration is built from the fixture's mockup, which works because `fixture` is
    // declared before it. Reordering the two members would read a mockup that does not exist yet.
    explicit Scene(const FixtureOptions& options = {})
        : fixture(options), configuration(testing::showingQuadrants(fixture.mockup())) {}

    // The scene's own log replaces any log in `options`; the other options pass through. Settings
    // are read from `configuration` at the call, so a test can change them between two renders and
    // compare the results.
    std::optional<Raster> render(RenderOptions options = {}) {
        options.log = &log.log();
        return CVHelper::renderMockup(fixture.mockup(), configuration, fixture.images(), options);
    }

    /// The render, which the test expects to succeed.
    Raster rendered(RenderOptions options = {}) {
        // A fatal assertion cannot be used in a function that returns a value. A failed render is
        // therefore recorded with the diagnostics, and one transparent pixel is returned in its
        // place.
        auto raster = render(options);
        EXPECT_TRUE(raster.has_value()) << log.diagnostics();
        return raster ? *raster : *Raster::fromRgba8(1, 1, ByteVector(4, 0));
    }

    testing::FixtureFolder fixture;
    MockupRenderConfiguration configuration;
    CapturedLog log;
};

// Taken from the default options, so tests that look for bare body follow a change of the
// fixture's colour.
const Rgba kBody = FixtureOptions{}.bodyColor;

// On the default fixture at 200 × 400 the screen spans pixels 20 to 179 and 40 to 359; the
// body is inset by 8 pixels; (12, 200) is body beside the screen.
TEST(RendererTest, DrawsTheFrameAndPutsEachScreensPictureIntoItsScreen) {
    Scene scene;
    const Raster raster = scene.rendered();

    ASSERT_EQ(raster.width(), 200);
    ASSERT_EQ(raster.height(), 400);
    EXPECT_EQ(raster.depth(), ComponentDepth::Eight);
    EXPECT_TRUE(colorNear(raster.pixel(12, 200), kBody));
    // (2, 2) lies in the margin outside the body, which stays transparent when no background is
    // set.
    EXPECT_EQ(raster.pixel(2, 2).alpha, 0);
    // The four samples go clockwise from the top left, one in each quarter of the screen, so a
    // picture that is turned, mirrored or misplaced gives a wrong colour.
    EXPECT_TRUE(colorNear(raster.pixel(50, 100), testing::kRed));
    EXPECT_TRUE(colorNear(raster.pixel(150, 100), testing::kGreen));
    EXPECT_TRUE(colorNear(raster.pixel(150, 300), testing::kBlue));
    EXPECT_TRUE(colorNear(raster.pixel(50, 300), testing::kYellow));
    EXPECT_TRUE(scene.log.diagnostics().empty()) << scene.log.diagnostics();
}

TEST(RendererTest, RendersAtMostTheRenderSizeAndNeverEnlargesTheFrame) {
    Scene scene;
    // 100 against a height of 400 is a quarter, hence 50 × 100. The limit of 4000 is above the
    // frame's own size and has no effect. The first call also shows that the requested component
    // depth reaches the result.
    scene.configuration.maxRenderSize = 100;
    const Raster small = scene.rendered({.depth = ComponentDepth::Sixteen});
    scene.configuration.maxRenderSize = 4000;
    const Raster native = scene.rendered();

    EXPECT_EQ(small.width(), 50);
    EXPECT_EQ(small.height(), 100);
    EXPECT_EQ(small.depth(), ComponentDepth::Sixteen);
    EXPECT_EQ(native.width(), 200);
    EXPECT_EQ(native.height(), 400);
}

TEST(RendererTest, AColourThatNamesAVariationRendersItsFrame) {
    Scene scene;
    scene.configuration.color = testing::kVariantColorText;
    EXPECT_TRUE(colorNear(scene.rendered().pixel(12, 200), testing::kVariantBodyColor));
    // No variation has this colour, so the render falls back to the default frame instead of
    // failing.
    scene.configuration.color = "#ABCDEF";
    EXPECT_TRUE(colorNear(scene.rendered().pixel(12, 200), kBody));
}

/// Two overlapping screens: "front" (zIndex 5, solid red) over pixels 20 to 119 and 40 to 239,
/// "back" (zIndex 2, solid blue) over 80 to 179 and 160 to 359; no mask.
FixtureOptions overlappingScreens(std::int64_t frameZIndex) {
    FixtureOptions options;
    options.mask = false;
    options.frameZIndex = frameZIndex;
    // Corners run clockwise from the top left, as fractions of the 200 × 400 frame: 0.1 to 0.6
    // across is 20 to 120, and 0.1 to 0.6 down is 40 to 240. The two screens share the area from
    // (80, 160) to (119, 239).
    options.screens = {FixtureScreen{"front", 5, {0.1, 0.1}, {0.6, 0.1}, {0.6, 0.6}, {0.1, 0.6}},
                       FixtureScreen{"back", 2, {0.4, 0.4}, {0.9, 0.4}, {0.9, 0.9}, {0.4, 0.9}}};
    return options;
}

void showSolidScreens(Scene& scene) {
    // Replaces the whole configuration, so it has to be called before a test changes other
    // settings, or they are lost.
    scene.configuration = testing::showing({{"front", testing::solidPng(30, 30, testing::kRed)},
                                            {"back", testing::solidPng(30, 30, testing::kBlue)}});
}

TEST(RendererTest, AScreenWithAHigherZIndexCoversOneWithALowerAndBothLieOnALowerFrame) {
    Scene scene(overlappingScreens(3));
    showSolidScreens(scene);
    const Raster raster = scene.rendered();

    // (100, 200) lies in both screens, so zIndex 5 wins over 2. (150, 300) lies in "back" alone.
    EXPECT_TRUE(colorNear(raster.pixel(100, 200), testing::kRed));
    EXPECT_TRUE(colorNear(raster.pixel(150, 300), testing::kBlue));
    // The expanded corners reach one pixel into the body, where the screen lies on the frame.
    EXPECT_GT(raster.pixel(19, 100).red, kBody.red + 0.1);
}

TEST(RendererTest, AFrameWithAHigherZIndexThanEveryScreenLiesOnTopOfThem) {
    Scene scene(overlappingScreens(6));
    showSolidScreens(scene);
    const Raster raster = scene.rendered();

    // This is the pixel where the screen showed over the body with the frame at 3. With the frame
    // at 6 the body covers it, and the screen is seen just through the hole.
    EXPECT_TRUE(colorNear(raster.pixel(19, 100), kBody));
    EXPECT_TRUE(colorNear(raster.pixel(100, 200), testing::kRed));
}

/// One screen on the left part of the frame: pixels 20 to 119 and 40 to 359.
FixtureOptions screenOnTheLeft() {
    FixtureOptions options;
    // An off-centre screen makes mirroring visible: with a centred one, the mirrored hole would
    // fall on itself.
    options.screens = {
        FixtureScreen{"screen-1", 5, {0.1, 0.1}, {0.6, 0.1}, {0.6, 0.9}, {0.1, 0.9}}};
    return options;
}

TEST(RendererTest, FlipMirrorsTheDeviceWhileTheScreenContentStillReadsNormally) {
    Scene scene(screenOnTheLeft());
    const Raster plain = scene.rendered();
    scene.configuration.flip = true;
    const Raster flipped = scene.rendered();

    // This pixel is inside the unflipped screen and becomes body once the device is mirrored.
    EXPECT_TRUE(colorNear(plain.pixel(30, 100), testing::kRed));
    // Mirrored, the screen spans pixels 80 to 179 and its top-left quarter is still red.
    EXPECT_TRUE(colorNear(flipped.pixel(30, 100), kBody));
    // The mirrored screen is split at column 130, and red is still left of green. Had the content
    // been mirrored with the device, these two colours would be swapped.
    EXPECT_TRUE(colorNear(flipped.pixel(90, 60), testing::kRed));
    EXPECT_TRUE(colorNear(flipped.pixel(170, 60), testing::kGreen));
    EXPECT_TRUE(colorNear(flipped.pixel(170, 340), testing::kBlue));
}

TEST(RendererTest, PositionMovesTheMockupButNotTheBackground) {
    Scene scene;
    scene.configuration.backgroundFill = "Color";
    // The canvas has the frame's own size here, so the offset applies unscaled, to the right and
    // down: body at (12, 200) moves to (112, 250).
    scene.configuration.position = {100, 50};
    const Raster raster = scene.rendered();

    EXPECT_TRUE(colorNear(raster.pixel(112, 250), kBody));
    EXPECT_TRUE(colorNear(raster.pixel(150, 150), testing::kRed));  // was (50, 100)
    // The body has left this pixel, so the background shows, and it reaches the corner as well. A
    // background that moved along would leave both uncovered.
    EXPECT_TRUE(colorNear(raster.pixel(12, 200), standard_colors::kBlue));
    EXPECT_TRUE(colorNear(raster.pixel(2, 2), standard_colors::kBlue));
}

TEST(RendererTest, PositionIsGivenInFramePixelsAndScaledToTheCanvas) {
    Scene scene;
    scene.configuration.maxRenderSize = 100;  // 50 × 100: a quarter of the frame
    const Raster still = scene.rendered();
    scene.configuration.position = {40, 20};  // 10 right, 5 down on the canvas
    const Raster moved = scene.rendered();

    // The samples are a red screen pixel, a body pixel and a blue screen pixel. Comparing with the
    // unmoved render checks the shift alone, whatever colours scaling gives.
    for (const auto& [x, y] : {std::pair{12, 25}, std::pair{3, 50}, std::pair{30, 80}}) {
        EXPECT_TRUE(colorNear(moved.pixel(x + 10, y + 5), still.pixel(x, y))) << x << "," << y;
    }
}

TEST(RendererTest, RotationTurnsTheMockupAboutTheCanvasCentre) {
    Scene scene;
    // Half a turn sends (x, y) to (199 - x, 399 - y), so red from (50, 100) arrives at (149, 299)
    // and green from (150, 100) at (49, 299). Body from beside the left edge ends up at column
    // 187.
    scene.configuration.rotation = std::numbers::pi;
    const Raster raster = scene.rendered();

    EXPECT_TRUE(colorNear(raster.pixel(149, 299), testing::kRed, 0.02));
    EXPECT_TRUE(colorNear(raster.pixel(49, 299), testing::kGreen, 0.02));
    EXPECT_TRUE(colorNear(raster.pixel(187, 200), kBody, 0.02));
}

TEST(RendererTest, CropCutsTheResultToARectangleOfTheBaseFrame) {
    Scene scene;
    scene.configuration.maxRenderSize = 200;  // 100 × 200
    const Raster whole = scene.rendered();
    // The rectangle is in frame pixels, and the canvas is half the frame, so 100 × 100 leaves 50 ×
    // 50.
    scene.configuration.cropRect = {0, 0, 100, 100};
    const Raster cropped = scene.rendered();

    ASSERT_EQ(cropped.width(), 50);
    ASSERT_EQ(cropped.height(), 50);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 30}, std::pair{45, 45}}) {
        // The crop starts at the top left, so coordinates agree in both renders. Exact equality
        // means that cropping may not resample or shift the pixels.
        EXPECT_EQ(cropped.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    }
}

TEST(RendererTest, TheBackgroundFillsWhatTheMockupLeavesTransparent) {
    Scene scene;
    scene.configuration.backgroundFill = "Gradient";
    const Raster raster = scene.rendered();

    // Column 2 is in the transparent margin, where the gradient is visible from its first row,
    // blue, to its last, green. The body pixel below shows that the background stays behind the
    // mockup.
    EXPECT_TRUE(colorNear(raster.pixel(2, 0), standard_colors::kBlue, 0.01));
    EXPECT_TRUE(colorNear(raster.pixel(2, 399), standard_colors::kGreen, 0.01));
    EXPECT_TRUE(colorNear(raster.pixel(12, 200), kBody));
}

TEST(RendererTest, TheReflectionMirrorsTheDeviceBelowItsBottomEdge) {
    FixtureOptions options;
    options.reflectionPosition = 395;  // the body ends at row 392
    Scene scene(options);
    const Raster without = scene.rendered();
    scene.configuration.reflectionHeight = 10;  // 40 rows
    const Raster with = scene.rendered();

    // Row 392 is the first one below the body, empty until a reflection is asked for.
    EXPECT_EQ(without.pixel(100, 392).alpha, 0);
    // Row 392 + 7 = 399 is the last of the canvas, so the rest of the 40 rows falls outside it.
    for (const int row : {0, 3, 7}) {
        const Rgba pixel = with.pixel(100, 392 + row);
        // Opacity fades linearly, measured at the middle of a row: row 0 gives 39.5 / 40 = 0.9875
        // and row 7 gives 32.5 / 40 = 0.8125. The red component keeps its full value, as `pixel`
        // gives colour not multiplied by alpha.
        EXPECT_NEAR(pixel.alpha, (40 - row - 0.5) / 40, 2.0 / 255) << row;
        EXPECT_NEAR(pixel.red, kBody.red, 2.0 / 255) << row;
    }
}

TEST(RendererTest, AGlarePictureMissingFromTheStoreLeavesTheRenderWorking) {
    Scene scene;
    scene.configuration.glare = true;
    // The lighter grey proves that the glare is drawn while its picture exists; without this
    // check, the plain body below would prove nothing.
    EXPECT_TRUE(colorNear(scene.rendered().pixel(12, 100), {0.4, 0.4, 0.4, 1}));

    scene.fixture.removePicture("glare");
    EXPECT_TRUE(colorNear(scene.rendered().pixel(12, 100), kBody));
    // The scene's log gathers the output of both renders, so the message is searched for rather
    // than compared with the whole text.
    EXPECT_NE(scene.log.diagnostics().find("GLARE picture fixture-phone-glare.png is not stored"),
              std::string::npos);
}

TEST(RendererTest, AScreenWithoutCornersIsSkippedWithADiagnostic) {
    Scene scene;
    // The replacement layer has the same id, so its picture is still configured and the missing
    // corners are the one thing wrong.
    const Mockup cornerless = testing::withLayer(
        scene.fixture.mockup(), "screen-1",
        std::make_shared<const Layer>(Layer{"screen-1", "SCREENSHOT", 5, {}, {}}));

    // `Scene::render` draws the fixture's own mockup, so the altered one is passed to the renderer
    // directly, with a log of its own.
    CapturedLog log;
    const auto raster = CVHelper::renderMockup(cornerless, scene.configuration,
                                               scene.fixture.images(), {.log = &log.log()});

    ASSERT_TRUE(raster.has_value());
    // The hole in the frame stays empty, while the frame around it is drawn as usual.
    EXPECT_EQ(raster->pixel(100, 200).alpha, 0);
    EXPECT_TRUE(colorNear(raster->pixel(12, 200), kBody));
    EXPECT_NE(log.diagnostics().find("\"screen-1\" has no corner positions; it is skipped"),
              std::string::npos);
}

// `breakIt` receives the scene, for damage to pictures and settings, and a copy of the mockup, for
// damage to its layers. `name` becomes part of the test's name, so it must be unique and free of
// spaces.
struct FailureCase {
    const char* name;
    std::function<void(Scene&, Mockup&)> breakIt;
    const char* reason;
};

class RenderFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RenderFailureTest, ReturnsNoPictureAndSaysWhy) {
    // Every case starts from a new scene and folder, so a picture deleted by one case is still
    // there for the next.
    Scene scene;
    Mockup mockup = scene.fixture.mockup();
    // The configuration was made from the intact mockup, so a case changes one condition and the
    // others still hold.
    GetParam().breakIt(scene, mockup);

    CapturedLog log;
    const auto raster = CVHelper::renderMockup(mockup, scene.configuration, scene.fixture.images(),
                                               {.log = &log.log()});

    EXPECT_FALSE(raster.has_value());
    EXPECT_NE(log.diagnostics().find(std::string("render failed: ") + GetParam().reason),
              std::string::npos)
        << log.diagnostics();
}

ByteVector truncatedPng() {
    // The first half still holds the PNG signature and header, so the data is recognised as a
    // picture and fails later, in its pixels. Two stray letters, as in the other case, fail at
    // once.
    ByteVector png = testing::quadrantPng(40, 60);
    png.resize(png.size() / 2);
    return png;
}

INSTANTIATE_TEST_SUITE_P(
    BrokenPreconditions, RenderFailureTest,
    ::testing::Values(
        FailureCase{"FramePictureMissing",
                    [](Scene& scene, Mockup&) { scene.fixture.removePicture("frame"); },
                    "the frame picture fixture-phone-frame.png is not stored or does not decode"},
        FailureCase{"NoFrameLayer",
                    [](Scene&, Mockup& mockup) {
                        // A null layer removes the frame from the mockup. Its picture stays in the
                        // folder, which sets this case apart from the one above.
                        mockup = testing::withLayer(mockup, "fixture-phone-frame", nullptr);
                    },
                    "the mockup has no FRAME layer with a file"},
        FailureCase{
            "ScreenWithoutConfiguration",
            [](Scene& scene, Mockup&) { scene.configuration.layersConfigDictionary.clear(); },
            "screen \"screen-1\" has no configuration"},
        FailureCase{"UndecodablePicture",
                    [](Scene& scene, Mockup&) {
                        // `at` throws if the fixture's screen id ever changes, where `[]` would
                        // quietly add an entry that no screen uses.
                        scene.configuration.layersConfigDictionary.at("screen-1").data =
                            makeSharedBytes({'n', 'o'});
                    },
                    "the picture of screen \"screen-1\" does not decode"},
        FailureCase{"DamagedPicture",
                    [](Scene& scene, Mockup&) {
                        // The reason is the same as for unrecognisable bytes: a picture that
                        // decodes halfway is refused, not drawn in part.
                        scene.configuration.layersConfigDictionary.at("screen-1").data =
                            makeSharedBytes(truncatedPng());
                    },
                    "the picture of screen \"screen-1\" does not decode"},
        FailureCase{"UndecodableBackground",
                    [](Scene& scene, Mockup&) {
                        // The fill is switched to the picture as well, so the broken bytes belong
                        // to the background in use.
                        scene.configuration.backgroundFill = "Image";
                        scene.configuration.backgroundImageData = makeSharedBytes({'n', 'o'});
                    },
                    "the background picture does not decode"}),
    [](const auto& param) { return std::string(param.param.name); });

/// The log's lines with every duration replaced by "T", after checking it is a number.
std::vector<std::string> withoutDurations(const std::vector<std::string>& lines) {
    // The match is tied to the end of the line, so "resizing frame image took 0.012 seconds."
    // becomes "resizing frame image took T seconds." and lines without a duration pass unchanged.
    // A duration such as "nan" does not match and then fails the comparison with the expected
    // lines.
    static const std::regex duration(" took ([-+.e0-9]+) seconds\\.$");
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_search(line, match, duration)) {
            EXPECT_GE(std::stod(match[1].str()), 0) << line;
        }
        result.push_back(std::regex_replace(line, duration, " took T seconds."));
    }
    return result;
}

TEST(RendererTest, TheLogOfATwoScreenRenderNamesEveryStepInOrder) {
    FixtureOptions options = overlappingScreens(3);
    // The overlapping screens come without a mask; it is turned on here so that the mask steps are
    // part of the log.
    options.mask = true;
    options.reflectionPosition = 395;
    Scene scene(options);
    scene.configuration.maxRenderSize = 100;
    scene.configuration.reflectionHeight = 10;
    scene.configuration.shadow = true;

    ASSERT_TRUE(scene.render());

    // At 50 × 100 the first screen's corners are 5, 10 and 30, 60; moved out by one pixel they
    // become 4, 9 and 31, 61, hence 27 × 52. The 40 is the width of the quadrant picture. The body
    // ends at 392 / 4 = 98, which leaves 2 rows below it, the y of the last image counted from the
    // bottom. Changing the wording or order of a log line means changing this list.
    const std::vector<std::string> expected = {
        std::filesystem::temp_directory_path().string(),
        "resizing frame image took T seconds.",
        "================= processing screenshot 1 =================",
        "placement  tl:4.0,9.0 tr:31.0,9.0 br:31.0,61.0 bl:4.0,61.0 size 27.0 x 52.0",
        "resizing screenshot from 40.0 to 27.0 took T seconds.",
        "perspective transform took T seconds.",
        "upscaling mask took T seconds.",
        "placing image with bounding box at 4.0,9.0",
        "applying mask took T seconds.",
        "================= processing screenshot 2 =================",
        "placement  tl:19.0,39.0 tr:46.0,39.0 br:46.0,91.0 bl:19.0,91.0 size 27.0 x 52.0",
        "resizing screenshot from 40.0 to 27.0 took T seconds.",
        "perspective transform took T seconds.",
        "upscaling mask took T seconds.",
        "placing image with bounding box at 19.0,39.0",
        "applying mask took T seconds.",
        "mockupBottomY 98.0",
        "sourceImageCI <Image 50.0 x 98.0 at (0.0, 2.0)>",
        "The task took T seconds.",
    };
    EXPECT_EQ(withoutDurations(scene.log.lines()), expected);
    EXPECT_TRUE(scene.log.diagnostics().empty()) << scene.log.diagnostics();
}

/// The largest difference of any component of any pixel of two rasters of one size.
double largestDifference(const Raster& a, const Raster& b) {
    // A size mismatch is reported without stopping, so the loops run over the area both rasters
    // share and stay within each of them.
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    double largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const Rgba p = a.pixel(x, y);
            const Rgba q = b.pixel(x, y);
            for (const double difference :
                 {p.red - q.red, p.green - q.green, p.blue - q.blue, p.alpha - q.alpha}) {
                largest = std::max(largest, std::abs(difference));
            }
        }
    }
    return largest;
}

TEST(RendererTest, ASecondRenderAfterASmallEditDecodesNothingAndLooksAsWithoutCache) {
    FixtureOptions options;
    options.reflectionPosition = 395;
    Scene scene(options);
    scene.configuration.maxRenderSize = 100;
    scene.configuration.glare = true;
    scene.configuration.shadow = true;
    scene.configuration.reflectionHeight = 5;
    AssetCache cache;
    ASSERT_TRUE(scene.render({.cache = &cache}));
    // A copy of the counters, which keep growing, so later values are compared with this state and
    // not with zero.
    const AssetCacheStats first = cache.stats();

    // Turning the mockup and adding a background change the composition but none of the pictures
    // it is made from.
    scene.configuration.rotation = 0.2;
    scene.configuration.backgroundFill = "Gradient";
    const Raster cached = scene.rendered({.cache = &cache});
    const Raster uncached = scene.rendered();

    // Without a decode in the first render, the equality below would hold even if the cache did
    // nothing.
    EXPECT_GT(first.decodes, 0u);
    EXPECT_EQ(cache.stats().decodes, first.decodes);
    EXPECT_GT(cache.stats().hits, first.hits);
    // Kept compositions are fixed at 8 bits, which may move a component by one step.
    EXPECT_LE(largestDifference(cached, uncached), 1.5 / 255);
}

TEST(RendererTest, AnEditOfTheTextOnlyReusesTheKeptComposition) {
    Scene scene;
    scene.configuration.backgroundFill = "Gradient";
    // The text layer is there from the first render, so the edit below changes its position and
    // not the number of layers.
    scene.configuration.textLayers.push_back(TextLayer{});
    AssetCache cache;
    ASSERT_TRUE(scene.render({.cache = &cache}));
    const AssetCacheStats first = cache.stats();

    scene.configuration.textLayers.front().yPosition = 40;
    ASSERT_TRUE(scene.render({.cache = &cache}));

    // No new miss means that everything the second render looked up was already kept. If the text
    // position became part of what the composition is looked up by, this would fail.
    EXPECT_EQ(cache.stats().misses, first.misses);
    EXPECT_EQ(cache.stats().decodes, first.decodes);
}

TEST(RendererTest, NewScreenAdjustmentsWarpTheKeptPictureAgainWithoutDecodingIt) {
    Scene scene;
    AssetCache cache;
    ASSERT_TRUE(scene.render({.cache = &cache}));
    const AssetCacheStats first = cache.stats();

    // Adjustments apply to the screen's picture before it is placed, so the kept result no longer
    // fits.
    scene.configuration.layersConfigDictionary.at("screen-1").adjustments =
        ImageAdjustments{0.1, 1, 1, 0, 180};
    ASSERT_TRUE(scene.render({.cache = &cache}));

    EXPECT_EQ(cache.stats().decodes, first.decodes);
    // The new miss shows that the adjusted picture was made afresh. Without it, the unchanged
    // decode count could also mean that a stale result was shown.
    EXPECT_GT(cache.stats().misses, first.misses);
}

TEST(RendererTest, LogosAreDrawnOverTextsAndSizedAgainstTheFramePicture) {
    Scene scene;
    scene.configuration.maxRenderSize = 100;  // a quarter of the frame
    TextLayer text;
    text.xPosition = 40;
    text.yPosition = 80;
    // The text's background fills the area at its position, which is also the logo's, so the logo
    // colour at their shared corner depends on the drawing order.
    text.hasBackground = true;
    scene.configuration.textLayers.push_back(text);
    LogoLayer logo(makeSharedBytes(testing::solidPng(100, 100, {1, 0, 1, 1})));
    logo.xPosition = 40;
    logo.yPosition = 80;
    logo.scale = 0.2;  // 500 × 0.2 frame pixels: 25 canvas pixels
    scene.configuration.logoLayers.push_back(logo);

    const Raster raster = scene.rendered();

    // The logo starts at (40, 80) / 4 = (10, 20) and is 25 pixels wide and high, so its last pixel
    // is (34, 44). The two samples after these lie just beyond its right and bottom edges.
    EXPECT_TRUE(colorNear(raster.pixel(10, 20), {1, 0, 1, 1}));
    EXPECT_TRUE(colorNear(raster.pixel(34, 44), {1, 0, 1, 1}));
    EXPECT_FALSE(colorNear(raster.pixel(36, 30), {1, 0, 1, 1}));
    EXPECT_FALSE(colorNear(raster.pixel(20, 46), {1, 0, 1, 1}));
}

class FrameOnlyTest : public ::testing::Test {
protected:
    // Takes the scene's configuration as it stands at the call, so `steps` alone decides which of
    // its settings take effect.
    std::optional<Image> render(FrameOnlySteps steps) {
        return CVHelper::renderFrameOnly(m_scene.fixture.mockup(), m_scene.configuration, steps,
                                         m_scene.fixture.images());
    }

    Scene m_scene{screenOnTheLeft()};
};

TEST_F(FrameOnlyTest, DrawsOnlyTheSelectedFrameAtItsFileSize) {
    // The render size and the glare are set in order to be ignored: the image keeps 200 × 400 and
    // the body its plain variant colour. The colour choice does count, as it selects the frame
    // picture.
    m_scene.configuration.maxRenderSize = 100;
    m_scene.configuration.color = testing::kVariantColorText;
    m_scene.configuration.glare = true;
    const Image frame = testing::valueOf(render({}));

    EXPECT_EQ(frame.extent(), (RectD{0, 0, 200, 400}));
    const Raster raster = testing::rasterOf(frame);
    // The screen hole is transparent, so no screen picture has been drawn.
    EXPECT_EQ(raster.pixel(50, 100).alpha, 0);
    EXPECT_TRUE(colorNear(raster.pixel(12, 100), testing::kVariantBodyColor));
}

TEST_F(FrameOnlyTest, AppliesOnlyTheStepsItIsAskedFor) {
    MockupRenderConfiguration& configuration = m_scene.configuration;
    // Four settings are active together and each render below asks for one step, so a step applied
    // unasked would show in the wrong image.
    configuration.flip = true;
    configuration.position = {100, 0};
    configuration.cropRect = {0, 0, 150, 100};
    configuration.frameImageAdjustments = {0.3, 1, 1, 0, 180};

    const Raster mirrored = testing::rasterOf(testing::valueOf(render({.mirror = true})));
    const Raster moved = testing::rasterOf(testing::valueOf(render({.placeAndTurn = true})));
    const Raster adjusted = testing::rasterOf(testing::valueOf(render({.adjust = true})));
    const Image cropped = testing::valueOf(render({.crop = true}));

    // The screen hole spans pixels 20 to 119; mirrored, 80 to 179.
    EXPECT_TRUE(colorNear(mirrored.pixel(30, 100), kBody));
    EXPECT_EQ(mirrored.pixel(170, 100).alpha, 0);
    // Body from column 12 has moved by 100, and the column it left is transparent because there is
    // no background.
    EXPECT_TRUE(colorNear(moved.pixel(112, 200), kBody));
    EXPECT_EQ(moved.pixel(12, 200).alpha, 0);
    EXPECT_TRUE(colorNear(adjusted.pixel(12, 200), {0.5, 0.5, 0.5, 1}));
    // The top 100 rows of 400 begin at 300 when counted from the bottom. The cropped image keeps
    // that place and is not moved to the origin.
    EXPECT_EQ(cropped.extent(), (RectD{0, 300, 150, 100}));
}

}  // namespace
}  // namespace corvisto
