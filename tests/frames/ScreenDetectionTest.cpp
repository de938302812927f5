// Screen detection on device pictures drawn with known screens: corner error, mask agreement,
// order of screens, and pictures that hold no screen.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "frames/ScreenDetection.h"
#include "frames/TestFrames.h"

namespace corvisto {
namespace {

using frames::detectScreens;
using frames::ScreenCorners;
using frames::ScreenDetection;
using testing::Cutout;
using testing::DeviceArt;
using testing::FrameArt;
using testing::laptopLidArt;
using testing::phoneArt;
using testing::placedAt;
using testing::placedUpright;
using testing::Rgb8;
using testing::tabletArt;

constexpr Rgb8 kWood{176, 132, 92};

// The device comes in by value, so the caller's copy keeps its own paint. With a paint set the
// screen is drawn opaque; without one it stays a transparent hole.
DeviceArt painted(DeviceArt device, Rgb8 paint) {
    device.paint = paint;
    return device;
}

// The background stays unset and noise and JPEG stay off, so the surroundings and an unpainted
// screen both end up with alpha 0, and only the device's body separates them.
FrameArt transparentFrame(std::vector<DeviceArt> devices) {
    FrameArt art;
    art.devices = std::move(devices);
    return art;
}

// An opaque background stands behind the devices, which matters once `jpegQuality` is above 0:
// JPEG carries no alpha. At the default of 0 the picture skips the JPEG round trip.
FrameArt photo(std::vector<DeviceArt> devices, double noise = 0, int jpegQuality = 0) {
    FrameArt art;
    art.background = kWood;
    art.devices = std::move(devices);
    art.noise = noise;
    art.jpegQuality = jpegQuality;
    return art;
}

struct DetectionCase {
    std::string name;
    FrameArt art;
    /// The drawn screens (by drawing order) in the order detection must list them.
    std::vector<std::size_t> order;

    // GoogleTest finds this friend through the argument's type and prints the case's name in place
    // of a dump of its bytes.
    friend void PrintTo(const DetectionCase& test, std::ostream* out) { *out << test.name; }
};

std::vector<DetectionCase> detectionCases() {
    // These are the corners of the device's body, not of its screen, in the order top-left,
    // top-right, bottom-right, bottom-left that `placedAt` takes.
    const std::array<PointD, 4> leaning{PointD{230, 40}, PointD{385, 66}, PointD{372, 372},
                                        PointD{212, 338}};
    DeviceArt marked = painted(phoneArt(), {250, 250, 250});
    marked.statusMarks = true;
    DeviceArt wallpaper = painted(phoneArt(Cutout::Island), {40, 90, 160});
    wallpaper.reflection = true;
    wallpaper.statusMarks = true;
    // The default bezel {18, 18, 20} would hardly differ from a black screen, so the glass is
    // lightened to give the screen an edge.
    DeviceArt blackScreen = painted(phoneArt(), {0, 0, 0});
    blackScreen.bezel = {70, 70, 76};
    // The order lists weigh overlap before size. With two separate devices the larger screen
    // leads: 276 × 1.2 by 196 × 1.2 is about 77,900 square pixels for the tablet against 32,400
    // for the phone, hence {1, 0}. With three, the laptop's screen is the largest at 372 × 232,
    // yet comes last because the tablet and the phone lie over it. They hide both of its bottom
    // corners, (104, 266) and (476, 266), and these must still be found.
    return {
        {"RoundedHole", transparentFrame({placedUpright(phoneArt(), 220, 40, 1.6)}), {0}},
        {"HoleInPerspective", transparentFrame({placedAt(phoneArt(), leaning)}), {0}},
        {"HoleWithNotch",
         transparentFrame({placedUpright(phoneArt(Cutout::Notch), 220, 40, 1.6)}),
         {0}},
        {"HoleWithIsland",
         transparentFrame({placedUpright(phoneArt(Cutout::Island), 220, 40, 1.6)}),
         {0}},
        {"TwoDevicesLargerFirst",
         transparentFrame(
             {placedUpright(phoneArt(), 420, 60, 1.4), placedUpright(tabletArt(), 30, 80, 1.2)}),
         {1, 0}},
        {"ThreeDevicesFrontFirst",
         transparentFrame({placedUpright(laptopLidArt(), 90, 20, 1.0),
                           placedUpright(tabletArt(), 20, 200, 0.8),
                           placedUpright(phoneArt(Cutout::Island), 440, 150, 1.1)}),
         {1, 2, 0}},
        {"PaintedBlack", photo({placedUpright(blackScreen, 220, 40, 1.6)}), {0}},
        {"PaintedWhiteWithMarksNoiseAndJpeg",
         photo({placedUpright(marked, 220, 40, 1.6)}, 3, 80),
         {0}},
        {"PaintedWallpaperInPerspectiveWithReflection",
         photo({placedAt(wallpaper, leaning)}, 2, 85),
         {0}},
        {"PaintedGreyWithNotch",
         photo({placedUpright(painted(phoneArt(Cutout::Notch), {128, 128, 128}), 220, 40, 1.6)}, 2),
         {0}},
        {"TwoPaintedDevicesWithJpeg",
         photo({placedUpright(painted(tabletArt(), {235, 235, 235}), 30, 80, 1.2),
                placedUpright(painted(phoneArt(), {60, 140, 90}), 420, 60, 1.4)},
               2, 80),
         {0, 1}},
    };
}

double cornerError(const ScreenCorners& found, const std::array<PointD, 4>& truth) {
    // Corners are paired by role in the order `drawFrame` writes them, so the right four points
    // listed from a different starting corner count as a large error.
    const std::array<PointD, 4> corners{found.tl, found.tr, found.br, found.bl};
    double worst = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        worst = std::max(worst, std::hypot(corners[i].x - truth[i].x, corners[i].y - truth[i].y));
    }
    return worst;
}

/// Intersection over union of two soft masks.
double maskAgreement(const std::vector<std::uint8_t>& found, const std::vector<float>& truth) {
    double both = 0;
    double either = 0;
    // Each pixel adds the smaller coverage to the intersection and the larger to the union, so
    // half-covered edge pixels count in part. A found value of 128 against a truth of 0.5 adds 0.5
    // to one and about 0.502 to the other. `found` must be at least as long as `truth`.
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const double a = found[i] / 255.0;
        const double b = truth[i];
        both += std::min(a, b);
        either += std::max(a, b);
    }
    // Two empty masks give 0 rather than a division by zero, so a picture without any mask cannot
    // pass as perfect agreement.
    return either > 0 ? both / either : 0;
}

class ScreenDetectionTable : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(ScreenDetectionTable, CornersWithinOneAndAHalfPixelsAndMaskAgrees) {
    const DetectionCase& test = GetParam();
    const auto drawn = testing::drawFrame(test.art);
    const auto detection = detectScreens(drawn.picture);
    ASSERT_TRUE(detection.has_value()) << detection.error().message;
    // This has to stop the test on a mismatch, because the loop below indexes `screens` by
    // position in `order`.
    ASSERT_EQ(detection->screens.size(), test.order.size());
    double worst = 0;
    for (std::size_t k = 0; k < test.order.size(); ++k) {
        // `order` translates detection's position into drawing order: with {1, 0} the first screen
        // found is held against the second one drawn. The index fits `drawn.corners` because no
        // case here holds a device seen from the back, which would get no entry there.
        const double error =
            cornerError(detection->screens[k].corners, drawn.corners[test.order[k]]);
        EXPECT_LE(error, 1.5) << "screen " << k;
        worst = std::max(worst, error);
    }
    const double iou = maskAgreement(detection->mask, drawn.mask);
    EXPECT_GE(iou, 0.99);
    // The figures of the closing note come from these lines.
    std::cout << "[figures] " << test.name << ": worst corner error " << worst << " px, mask IoU "
              << iou << '\n';
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(GeneratedFrames, ScreenDetectionTable,
                         ::testing::ValuesIn(detectionCases()),
                         [](const auto& entry) { return entry.param.name; });

TEST(ScreenDetection, AnIslandStaysInsideItsScreenAndOutOfTheMask) {
    const auto drawn = testing::drawFrame(
        transparentFrame({placedUpright(phoneArt(Cutout::Island), 220, 40, 1.6)}));
    const auto detection = detectScreens(drawn.picture).value();
    ASSERT_EQ(detection.screens.size(), 1u);
    // The island's middle: half way across, 3.25 % of the screen down (device units 50, 12.1).
    const int x = static_cast<int>(220 + 50 * 1.6);
    // Worked through, y is 40 + 12.11 × 1.6 = 59.4, cut to 59, and x is 300.
    const int y = static_cast<int>(40 + (6 + 188 * 0.0325) * 1.6);
    // 600 is the default width of `FrameArt`, used here as the length of a mask row.
    EXPECT_EQ(detection.mask[static_cast<std::size_t>(y) * 600 + x], 0);
    const ScreenCorners& q = detection.screens[0].corners;
    // The drawn screen runs from y = 49.6 to 350.4, so a top side placed below the island at 59
    // fails here.
    EXPECT_LT(q.tl.y, y);
    EXPECT_GT(q.bl.y, y);
}

struct PlainCase {
    std::string name;
    FrameArt art;

    friend void PrintTo(const PlainCase& test, std::ostream* out) { *out << test.name; }
};

std::vector<PlainCase> plainCases() {
    DeviceArt back = phoneArt();
    back.back = true;
    // Seen from the back, a device has its whole body painted in the bezel colour, apart from the
    // band, camera and logo.
    back.bezel = {150, 110, 170};
    FrameArt uniform = photo({});
    FrameArt noisy = photo({}, 12, 70);
    FrameArt disc;
    DeviceArt round = tabletArt();
    round.width = 200;
    round.height = 200;
    // A radius of half the side turns the 200-unit square into a disc. The tablet's `screen` is
    // left as it was, since a device seen from the back never draws it.
    round.radius = 100;
    round.back = true;
    disc.devices = {placedUpright(round, 200, 100, 1.0)};
    return {
        {"UniformColour", uniform},
        {"NoiseAndJpeg", noisy},
        {"OpaqueDiscOnTransparency", disc},
        {"DeviceFromTheBack", transparentFrame({placedUpright(back, 220, 40, 1.6)})},
        {"DeviceFromTheBackInAPhoto", photo({placedUpright(back, 220, 40, 1.6)}, 2, 85)},
    };
}

class NoScreenTable : public ::testing::TestWithParam<PlainCase> {};

TEST_P(NoScreenTable, SaysNoScreenWasFound) {
    const auto drawn = testing::drawFrame(GetParam().art);
    const auto detection = detectScreens(drawn.picture);
    // The message reads `screens` only when the assertion fails, which is when a detection exists.
    // Stopping there also keeps the `error()` calls below to results that hold an error.
    ASSERT_FALSE(detection.has_value()) << detection->screens.size() << " screens";
    EXPECT_EQ(detection.error().domain, kFramesDomain);
    EXPECT_EQ(detection.error().code, frames::kNoScreenFoundCode);
    EXPECT_TRUE(detection.error().message.starts_with("No screen found"));
}

INSTANTIATE_TEST_SUITE_P(PlainPictures, NoScreenTable, ::testing::ValuesIn(plainCases()),
                         [](const auto& entry) { return entry.param.name; });

}  // namespace
}  // namespace corvisto
