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
    // The shift moves the extent away from the origin, so the check below also shows that blurring
    // keeps the image's place. Raster pixels are still counted from the corner of the extent.
    const Image image = solidImage(40, 30, kRed).translated(5, 5);
    const Image blurred = valueOf(CVHelper::blur(image, 10));
    EXPECT_EQ(blurred.extent(), image.extent());
    const Raster raster = rasterOf(blurred);
    // The corners are where a blur that mixed in transparent surroundings would lose the most
    // colour and alpha.
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {39, 29}, {0, 29}, {20, 15}}) {
        EXPECT_TRUE(colorNear(raster.pixel(x, y), kRed)) << x << ", " << y;
    }
}

TEST(BlurTest, SpreadsAnEdgeAndLeavesFarPixels) {
    const Image image = makeImage(60, 4, [](int x, int) { return x < 30 ? kBlack : kWhite; });
    const Raster raster = rasterOf(valueOf(CVHelper::blur(image, 3)));
    EXPECT_TRUE(colorNear(raster.pixel(0, 0), kBlack));
    EXPECT_TRUE(colorNear(raster.pixel(59, 3), kWhite));
    // The edge lies between columns 29 and 30, half a pixel or a sixth of sigma from either
    // centre. A Gaussian gives about 0.43 and 0.57 there, within both tolerances. Columns 0 and 59
    // are almost ten sigma away and keep their colours.
    EXPECT_NEAR(raster.pixel(29, 2).red, 0.45, 0.05);
    EXPECT_NEAR(raster.pixel(30, 2).red, 0.55, 0.05);
}

TEST(BlurTest, NoSigmaIsNoBlur) {
    const Image image = makeImage(4, 1, [](int x, int) { return x < 2 ? kBlack : kWhite; });
    // Column 1 touches the edge, so even a slight blur would lift it from black.
    for (double sigma : {0.0, -3.0}) {
        EXPECT_TRUE(colorNear(rasterOf(valueOf(CVHelper::blur(image, sigma))).pixel(1, 0), kBlack));
    }
    // NaN compares false with everything, so a test for sigma at or below zero would not catch it.
    EXPECT_FALSE(CVHelper::blur(image, NAN).has_value());
    // An infinite image has no edge pixels to extend outward.
    EXPECT_FALSE(CVHelper::blur(Image::color(kRed), 2).has_value());
}

/// A picture with sharp edges, a gradient and transparency: 120 × 80 pixels.
Image blurPattern() {
    // Integer division makes 20-pixel squares. Pixel (25, 5) gives 1 + 0, an odd sum, so it takes
    // the gradient colour, while (5, 5) gives 0 and takes the solid one.
    return makeImage(120, 80, [](int x, int y) {
        if ((x / 20 + y / 20) % 2 == 0) {
            return Rgba{0.9, 0.2, 0.1, 1};
        }
        // Alpha drops from 1 to 0.4 at x = 60, so blurring without premultiplying would give
        // visibly different colours along that line.
        return Rgba{x / 120.0, 0.8, y / 80.0, x < 60 ? 1.0 : 0.4};
    });
}

/// The clamped Gaussian straight from libvips, as the reference for the fast blur: premultiplied
/// 16-bit pixels of `image` blurred with its edges copied outward.
vips::VImage exactBlurred(const Raster& raster, double sigma) {
    // Sigma 2 pads 8 pixels on each side and sigma 144 pads 505. The padding is cut off again at
    // the end, which restores the original size.
    const int margin = static_cast<int>(std::ceil(3.5 * sigma) + 1);
    // Premultiplying weights each colour by its coverage, so faint pixels do not tint their
    // neighbours. The maximum alpha is stated because the float values still run on the 16-bit
    // scale.
    const vips::VImage pixels = raster.vipsImage()
                                    .cast(VIPS_FORMAT_FLOAT)
                                    .premultiply(vips::VImage::option()->set("max_alpha", 65535.0));
    return pixels
        .embed(margin, margin, pixels.width() + 2 * margin, pixels.height() + 2 * margin,
               vips::VImage::option()->set("extend", VIPS_EXTEND_COPY))
        .gaussblur(
            sigma,
            vips::VImage::option()->set("precision", VIPS_PRECISION_FLOAT)->set("min_ampl", 0.001))
        .extract_area(margin, margin, pixels.width(), pixels.height());
}

TEST(BlurTest, EverySigmaMatchesTheExactGaussian) {
    // Mean and largest difference allowed, in 8-bit levels of premultiplied RGBA.
    constexpr double kMeanLevels = 1.0;
    constexpr double kMaxLevels = 6.0;
    const Image pattern = blurPattern();
    const Raster source = rasterOf(pattern);
    // The sigmas run from a small kernel to one wider than the 120 × 80 picture, where the copied
    // edges supply much of the result.
    for (const double sigma : {2.0, 8.0, 10.5, 16.0, 33.0, 75.0, 144.0}) {
        SCOPED_TRACE(sigma);
        const Raster blurred = rasterOf(valueOf(CVHelper::blur(pattern, sigma)));
        // Both sides are compared premultiplied, so colour differences count less where alpha is
        // low.
        const vips::VImage fast =
            blurred.vipsImage()
                .cast(VIPS_FORMAT_FLOAT)
                .premultiply(vips::VImage::option()->set("max_alpha", 65535.0));
        // Dividing by 257, which is 65535 / 255, turns 16-bit differences into 8-bit levels: a
        // difference of 514 counts as 2.
        const vips::VImage difference = (fast - exactBlurred(source, sigma)).abs() / 257.0;
        EXPECT_LE(difference.avg(), kMeanLevels);
        EXPECT_LE(difference.max(), kMaxLevels);
    }
}

TEST(BlurTest, SigmasBeyondTheExactLimitStillBlur) {
    // libvips' own Gaussian refuses sigma above about 1000; these all but flatten the picture
    // (what is left are the edges, which the clamp extends without limit).
    const Image pattern = blurPattern();
    for (const double sigma : {999.0, 2000.0, 1e6}) {
        SCOPED_TRACE(sigma);
        const Image blurred = valueOf(CVHelper::blur(pattern, sigma));
        EXPECT_EQ(blurred.extent(), pattern.extent());
        const vips::VImage pixels = rasterOf(blurred).vipsImage().cast(VIPS_FORMAT_FLOAT) / 257.0;
        for (int band = 0; band < 4; ++band) {
            // The spread is taken per band over the whole picture, so one leftover bright or dark
            // spot is enough to fail.
            EXPECT_LE(pixels[band].max() - pixels[band].min(), 16.0) << "band " << band;
        }
    }
}

TEST(BlurSigmaTest, ScalesWithTheImageAgainstTheFrame) {
    struct Case {
        double blur, frameWidth, imageWidth, sigma;
    };
    for (const Case& c :
         {Case{10, 1000, 1000, 10}, Case{10, 1000, 500, 5}, Case{4, 2000, 700, 1.4}}) {
        // Sigma is blur × image width / frame width, so 4 × 700 / 2000 gives 1.4.
        EXPECT_DOUBLE_EQ(CVHelper::blurSigma(c.blur, c.frameWidth, c.imageWidth), c.sigma);
    }
}

class ImageAdjustmentTest : public ::testing::Test {
protected:
    ImageAdjustmentTest() {
        // Only the layer's reference to the frame file is set up here. The file itself does not
        // exist until a test calls storeFrame, and two tests depend on its absence.
        auto frame = std::make_shared<Layer>();
        frame->id = "frame";
        frame->layerType = "FRAME";
        frame->file = File{"frame.png", "frame.png"};
        m_mockup.layers.push_back(frame);
    }

    /// Stores the frame picture, `width` pixels wide, where the mockup's frame layer points.
    void storeFrame(int width) { m_folder.write("frame.png", pngOf(solidImage(width, 4, kWhite))); }

    corvisto::testing::TempDir m_folder;
    // Takes the folder's path, so m_folder must be declared first.
    FolderImageSource m_source{m_folder.path()};
    Mockup m_mockup;
    const Image m_picture = makeImage(100, 20, [](int x, int) { return x < 50 ? kBlack : kWhite; });
};

TEST_F(ImageAdjustmentTest, WithoutBlurNeedsNoFrameImage) {
    ImageAdjustments adjustments;
    // Brightness 0.2 lifts black to 0.2, and hue 180 is neutral. Success with no frame stored
    // shows that the frame picture is not required for these adjustments.
    adjustments.brightness = 0.2;
    adjustments.hue = 180;
    const Image adjusted =
        valueOf(CVHelper::adjustImage(m_mockup, adjustments, m_picture, m_source));
    EXPECT_TRUE(colorNear(rasterOf(adjusted).pixel(0, 0), {0.2, 0.2, 0.2, 1}, 2.5 / 255));
}

TEST_F(ImageAdjustmentTest, BlurNeedsTheFrameImage) {
    ImageAdjustments adjustments;
    adjustments.blur = 10;
    // Without the frame's width the blur can't be scaled to a sigma, so the call fails and does
    // not fall back to an unscaled blur.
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
    // These columns straddle the edge at 50 within two sigma, where a wrong sigma would show most.
    for (int x = 40; x < 60; ++x) {
        EXPECT_TRUE(colorNear(actual.pixel(x, 10), expected.pixel(x, 10), 1e-3)) << x;
    }
}

}  // namespace
}  // namespace corvisto
