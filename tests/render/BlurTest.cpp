// The clamped Gaussian blur and the adjustment operation that uses it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/TempDir.h"
#include "render/Blur.h"
#include "render/ImageAdjustment.h"
#include "render/ImageTestSupport.h"

namespace corvisto {
namespace {

using testing::colorNear;
using testing::kBlack;
using testing::kRed;
using testing::kWhite;
using testing::makeImage;
using testing::pngOf;
using testing::rasterOf;
using testing::solidImage;
using testing::valueOf;

TEST(BlurTest, KeepsEdgeColoursWithoutAHalo) {
    const Image image = solidImage(40, 30, kRed).translated(5, 5);
    const Image blurred = valueOf(CVHelper::blur(image, 10));
    EXPECT_EQ(blurred.extent(), image.extent());
    const Raster raster = rasterOf(blurred);
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {39, 29}, {0, 29}, {20, 15}}) {
        EXPECT_TRUE(colorNear(raster.pixel(x, y), kRed)) << x << ", " << y;
    }
}

TEST(BlurTest, SpreadsAnEdgeAndLeavesFarPixels) {
    const Image image = makeImage(60, 4, [](int x, int) { return x < 30 ? kBlack : kWhite; });
    const Raster raster = rasterOf(valueOf(CVHelper::blur(image, 3)));
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kBlack));
    EXPECT_TRUE(colorNear(raster.pixel(59, 3), kWhite));
    EXPECT_NEAR(raster.pixel(29, 2).red, 0.45, 0.05);
    EXPECT_NEAR(raster.pixel(30, 2).red, 0.55, 0.05);
}

TEST(BlurTest, NoSigmaIsNoBlur) {
    const Image image = makeImage(4, 1, [](int x, int) { return x < 2 ? kBlack : kWhite; });
    for (double sigma : {0.0, -3.0}) {
        EXPECT_TRUE(colorNear(rasterOf(valueOf(CVHelper::blur(image, sigma))).pixel(1, 0), kBlack));
    }
    EXPECT_FALSE(CVHelper::blur(image, NAN).has_value());
    EXPECT_FALSE(CVHelper::blur(Image::color(kRed), 2).has_value());
}

TEST(BlurSigmaTest, ScalesWithTheImageAgainstTheFrame) {
    struct Case {
        double blur, frameWidth, imageWidth, sigma;
    };
    for (const Case& c :
         {Case{10, 1000, 1000, 10}, Case{10, 1000, 500, 5}, Case{4, 2000, 700, 1.4}}) {
        EXPECT_DOUBLE_EQ(CVHelper::blurSigma(c.blur, c.frameWidth, c.imageWidth), c.sigma);
    }
}

class ImageAdjustmentTest : public ::testing::Test {
protected:
    ImageAdjustmentTest() {
        auto frame = std::make_shared<Layer>();
        frame->id = "frame";
        frame->layerType = "FRAME";
        frame->file = File{"frame.png", "frame.png"};
        m_mockup.layers.push_back(frame);
    }

    /// Stores the frame picture, `width` pixels wide, where the mockup's frame layer points.
    void storeFrame(int width) { m_folder.write("frame.png", pngOf(solidImage(width, 4, kWhite))); }

    corvisto::testing::TempDir m_folder;
    FolderImageSource m_source{m_folder.path()};
    Mockup m_mockup;
    const Image m_picture = makeImage(100, 20, [](int x, int) { return x < 50 ? kBlack : kWhite; });
};

TEST_F(ImageAdjustmentTest, WithoutBlurNeedsNoFrameImage) {
    ImageAdjustments adjustments;
    adjustments.brightness = 0.2;
    adjustments.hue = 180;
    const Image adjusted =
        valueOf(CVHelper::adjustImage(m_mockup, adjustments, m_picture, m_source));
    EXPECT_TRUE(colorNear(rasterOf(adjusted).pixel(0, 0), {0.2, 0.2, 0.2, 1}, 2.5 / 255));
}

TEST_F(ImageAdjustmentTest, BlurNeedsTheFrameImage) {
    ImageAdjustments adjustments;
    adjustments.blur = 10;
    EXPECT_FALSE(CVHelper::adjustImage(m_mockup, adjustments, m_picture, m_source).has_value());
}

TEST_F(ImageAdjustmentTest, BlurIsMeasuredInFramePixels) {
    // Blur 10 on a frame 200 wide: a picture 100 wide is blurred with sigma 5.
    storeFrame(200);
    ImageAdjustments adjustments;
    adjustments.blur = 10;
    adjustments.hue = 180;
    const Image adjusted =
        valueOf(CVHelper::adjustImage(m_mockup, adjustments, m_picture, m_source));
    EXPECT_EQ(adjusted.extent(), m_picture.extent());
    const Raster expected = rasterOf(valueOf(CVHelper::blur(m_picture, 5)));
    const Raster actual = rasterOf(adjusted);
    for (int x = 40; x < 60; ++x) {
        EXPECT_TRUE(colorNear(actual.pixel(x, 10), expected.pixel(x, 10), 1e-3)) << x;
    }
}

}  // namespace
}  // namespace corvisto
