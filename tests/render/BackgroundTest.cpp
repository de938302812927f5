// The background: cover size, window offsets of pan and zoom, and every kind of fill.
#include <gtest/gtest.h>

#include <utility>

#include "render/Background.h"
#include "render/ImageDecoding.h"
#include "render/ImageTestSupport.h"
#include "render/RenderTestSupport.h"

namespace corvisto {
namespace {

using testing::CapturedLog;
using testing::colorNear;
using testing::rasterOf;
using testing::valueOf;

struct CoverCase {
    SizeD picture;
    SizeD canvas;
    SizeD cover;
};

class CoverSizeTest : public ::testing::TestWithParam<CoverCase> {};

// For a 3000 × 2000 picture on a 1400 × 2800 canvas the factors are 0.467 and 1.4. The larger
// gives 4200 × 2800, which overhangs in width, while the smaller would leave part of the canvas
// bare.
TEST_P(CoverSizeTest, ScalesUniformlyByTheLargerFactorToCoverTheCanvas) {
    const SizeD cover = BackgroundGeometry::coverSize(GetParam().picture, GetParam().canvas);
    EXPECT_DOUBLE_EQ(cover.width, GetParam().cover.width);
    EXPECT_DOUBLE_EQ(cover.height, GetParam().cover.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoverSizeTest,
                         ::testing::Values(CoverCase{{3000, 2000}, {1400, 2800}, {4200, 2800}},
                                           CoverCase{{1000, 3000}, {1400, 2800}, {1400, 4200}},
                                           CoverCase{{700, 1400}, {1400, 2800}, {1400, 2800}},
                                           CoverCase{{200, 100}, {100, 100}, {200, 100}}));

// The offset is how far the picture is moved relative to the canvas, so a negative x shifts it
// left and shows a part further right.
struct WindowCase {
    PointD position;
    SizeD zoomed;
    PointD offset;
};

class WindowOffsetTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowOffsetTest, StartsTheWindowAtThePositionCappedInsideThePicture) {
    const PointD offset =
        BackgroundGeometry::windowOffset(GetParam().position, GetParam().zoomed, {1400, 2800});
    EXPECT_DOUBLE_EQ(offset.x, GetParam().offset.x);
    EXPECT_DOUBLE_EQ(offset.y, GetParam().offset.y);
}

// The start is position × zoomed size, capped at zoomed size minus canvas, then negated. Position
// 0.5 on a width of 4200 starts at 2100, below the cap of 2800, giving -2100. Position 1 would
// start at 4200 and is capped to 2800. With a width of 1050 the cap is 1050 - 1400 = -350, so the
// offset turns positive and the picture sits against the right edge.
INSTANTIATE_TEST_SUITE_P(
    Positions, WindowOffsetTest,
    ::testing::Values(WindowCase{{0.5, 0}, {4200, 2800}, {-2100, 0}},
                      WindowCase{{1, 1}, {4200, 2800}, {-2800, 0}},
                      WindowCase{{0, 1}, {8400, 5600}, {0, -2800}},
                      // A zoom below 1 leaves the picture smaller than the canvas.
                      WindowCase{{1, 1}, {1050, 700}, {350, 2100}}));

class BackgroundTest : public ::testing::Test {
protected:
    // The two layers of the return type differ in meaning: a failed Result is an error, while a
    // successful Result holding an empty optional means there is no background to draw.
    Result<std::optional<Image>> make(SizeD canvas = {140, 280}) {
        return CVHelper::makeBackground(m_fixture.mockup(), m_configuration, canvas, m_assets,
                                        m_log.log());
    }

    testing::FixtureFolder m_fixture;
    // Built from the fixture's image source, so it has to be declared after m_fixture.
    RenderAssets m_assets{m_fixture.images(), nullptr};
    MockupRenderConfiguration m_configuration;
    CapturedLog m_log;
};

TEST_F(BackgroundTest, NoneAnUnknownKindAndAnImageWithoutAPictureGiveNoBackground) {
    // "Image" ends here as well because the default configuration carries no picture bytes.
    for (const char* fill : {"None", "Sky", "Image"}) {
        m_configuration.backgroundFill = fill;
        const auto background = make();
        ASSERT_TRUE(background.has_value()) << fill;
        EXPECT_FALSE(background->has_value()) << fill;
    }
}

TEST_F(BackgroundTest, ColorIsTheBackgroundColourEverywhere) {
    m_configuration.backgroundFill = "Color";
    const Image background = make()->value();
    EXPECT_TRUE(background.isInfinite());
    // An infinite image has no pixel size of its own, so it is cropped before it is rasterised.
    EXPECT_TRUE(
        colorNear(rasterOf(background.cropped({0, 0, 4, 4})).pixel(1, 1), standard_colors::kBlue));
}

TEST_F(BackgroundTest, TheDefaultGradientRunsFromBlueAtTheTopToGreenAtTheBottom) {
    // Type and colours are left at their defaults, so this test also pins those defaults.
    m_configuration.backgroundFill = "Gradient";
    const Image background = make()->value();
    EXPECT_EQ(background.extent(), (RectD{0, 0, 140, 280}));
    const Raster raster = rasterOf(background);
    // The centre of an end row lies half a pixel inside the canvas, about 0.002 of the 280-pixel
    // run, so the colours come close to the end colours without having to equal them.
    EXPECT_TRUE(colorNear(raster.pixel(70, 0), standard_colors::kBlue, 0.01));
    EXPECT_TRUE(colorNear(raster.pixel(70, 279), standard_colors::kGreen, 0.01));
}

TEST_F(BackgroundTest, AGradientWithoutColoursGivesNoBackgroundAndOneColourFillsTheCanvas) {
    m_configuration.backgroundFill = "Gradient";
    for (const int type : {1, 2, 3}) {
        m_configuration.backgroundGradientType = type;
        // The previous round left yellow in the list, so it is cleared again for each gradient
        // type.
        m_configuration.backgroundGradientColors.clear();
        const auto none = make();
        ASSERT_TRUE(none.has_value()) << type;
        EXPECT_FALSE(none->has_value()) << type;

        m_configuration.backgroundGradientColors = {testing::kYellow};
        const Raster raster = rasterOf(make()->value());
        // Two opposite corners and the centre are sampled, so a gradient that fades out away from
        // its start or middle would be noticed.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{70, 140}, std::pair{139, 279}}) {
            EXPECT_TRUE(colorNear(raster.pixel(x, y), testing::kYellow)) << type;
        }
    }
}

TEST_F(BackgroundTest, APictureIsResizedToCoverTheCanvas) {
    m_configuration.backgroundFill = "Image";
    m_configuration.backgroundImageData =
        makeSharedBytes(testing::solidPng(300, 200, testing::kYellow));

    const Image background = make()->value();

    // The factors are 140 / 300 and 280 / 200, and the larger, 1.4, gives 420 × 280. The overhang
    // beyond the 140-pixel canvas is kept in the image at this stage.
    EXPECT_EQ(background.extent(), (RectD{0, 0, 420, 280}));
    EXPECT_TRUE(colorNear(rasterOf(background).pixel(200, 100), testing::kYellow));
    // The comparison covers the whole log, so a second line or a change in spacing, including the
    // double space, fails the test.
    EXPECT_EQ(m_log.lines(),
              std::vector<std::string>{"resizing background image to  (420.0, 280.0)"});
}

TEST_F(BackgroundTest, APictureIsAdjustedAfterItIsResized) {
    m_configuration.backgroundFill = "Image";
    m_configuration.backgroundImageData =
        makeSharedBytes(testing::solidPng(300, 200, {0.5, 0.5, 0.5, 1}));
    // Brightness adds 0.25 to the grey of 0.5, giving 0.75. The other values are neutral: a hue of
    // 180 turns nothing, and a blur of 0 needs no frame picture.
    m_configuration.backgroundImageAdjustments = ImageAdjustments{0.25, 1, 1, 0, 180};

    const Raster raster = rasterOf(make()->value());

    EXPECT_TRUE(colorNear(raster.pixel(10, 10), {0.75, 0.75, 0.75, 1}, 0.01));
}

TEST_F(BackgroundTest, APictureThatDoesNotDecodeFailsTheRender) {
    m_configuration.backgroundFill = "Image";
    // Bytes that are present but unreadable must be an error, unlike absent bytes, which simply
    // give no background.
    m_configuration.backgroundImageData = makeSharedBytes({'n', 'o', 'p', 'e'});
    const auto background = make();
    ASSERT_FALSE(background.has_value());
    EXPECT_EQ(background.error().message, "the background picture does not decode");
}

TEST(BackgroundPictureTest, ZoomAndPositionChooseTheWindowOnThePicture) {
    // Column x of the covering picture has red x / 419.
    const Image picture = valueOf(decodeImage(testing::drawPng(420, 280, [](int x, int) {
        return Rgba{x / 419.0, 0, 0, 1};
    })));
    MockupRenderConfiguration configuration;
    configuration.backgroundImagePosition = {0.5, 0};
    const RectD canvas{0, 0, 140, 280};

    const Image panned =
        valueOf(CVHelper::placeBackgroundPicture(picture, configuration, {140, 280}));
    // Position 0.5 on a width of 420 starts the window at column 210, below the cap of 280, so the
    // first canvas pixel shows red 210 / 419.
    EXPECT_NEAR(rasterOf(panned.cropped(canvas)).pixel(0, 0).red, 210 / 419.0, 1.0 / 255);

    configuration.backgroundImagePosition = {1, 1};
    const Image capped =
        valueOf(CVHelper::placeBackgroundPicture(picture, configuration, {140, 280}));
    // The cap of 420 - 140 = 280 puts picture column 419, where red is 1, under the last canvas
    // column.
    EXPECT_NEAR(rasterOf(capped.cropped(canvas)).pixel(139, 0).red, 1, 1.0 / 255);

    configuration.backgroundImageZoom = 2;
    configuration.backgroundImagePosition = {0, 0};
    const Image zoomed =
        valueOf(CVHelper::placeBackgroundPicture(picture, configuration, {140, 280}));
    EXPECT_EQ(zoomed.extent(), (RectD{0, 0, 840, 560}));
    // At zoom 2, canvas column 139 falls at about picture column 69.5. Enlarging blends
    // neighbouring columns, hence the wider tolerance.
    EXPECT_NEAR(rasterOf(zoomed.cropped(canvas)).pixel(139, 0).red, 69.5 / 419.0, 2.0 / 255);
}

}  // namespace
}  // namespace corvisto
