// Device pictures drawn in code with known screens, for the screen detection's tests and
// benchmark: rounded screens as holes or painted, notches and islands, status-bar marks and
// reflections, devices in perspective, several devices, noise and JPEG compression.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/Geometry.h"
#include "render/Raster.h"

namespace corvisto::testing {

using Rgb8 = std::array<std::uint8_t, 3>;

/// A rectangle with rounded corners, in a device's own units.
struct RoundedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double radius = 0;

    bool contains(PointD p) const;
};

/// What covers the top of a screen.
enum class Cutout { None, Notch, Island };

/// One device drawn front on in its own units, then placed in the picture by mapping the
/// corners of its body onto `placement` (top-left, top-right, bottom-right, bottom-left).
struct DeviceArt {
    double width = 100;
    double height = 200;
    double radius = 14;
    RoundedRect screen{6, 6, 88, 188, 9};
    Cutout cutout = Cutout::None;
    /// Outer band and the glass around the screen.
    Rgb8 band{120, 122, 128};
    Rgb8 bezel{18, 18, 20};
    /// The screen's paint; none leaves a transparent hole.
    std::optional<Rgb8> paint;
    /// A clock and icons along the top of the screen and a bar at its bottom.
    bool statusMarks = false;
    /// A soft diagonal light across the screen.
    bool reflection = false;
    /// Seen from the back: no screen, a camera block in a corner and a logo in the middle.
    bool back = false;
    std::array<PointD, 4> placement{};
};

struct FrameArt {
    int width = 600;
    int height = 400;
    /// None leaves the background transparent.
    std::optional<Rgb8> background;
    /// Later devices lie over earlier ones.
    std::vector<DeviceArt> devices;
    /// Standard deviation of Gaussian noise added to the colour, in levels.
    double noise = 0;
    /// When set, the picture goes through JPEG at this quality.
    int jpegQuality = 0;
};

/// A drawn picture with the truth about its screens.
struct DrawnFrame {
    Raster picture;
    /// Per device with a screen, in drawing order: the screen's corners (tl, tr, br, bl) in
    /// picture pixels.
    std::vector<std::array<PointD, 4>> corners;
    /// 0...1 per pixel: how much of it shows a screen.
    std::vector<float> mask;
};

DrawnFrame drawFrame(const FrameArt& art);

/// A phone of 100 × 200 units with a rounded screen (the default device).
DeviceArt phoneArt(Cutout cutout = Cutout::None);
/// A tablet of 300 × 220 units.
DeviceArt tabletArt();
/// A laptop's lid of 400 × 260 units with a notch.
DeviceArt laptopLidArt();

/// `device` placed upright with its body's top-left corner at (x, y), `scale` picture pixels
/// per device unit.
DeviceArt placedUpright(DeviceArt device, double x, double y, double scale);

/// `device` placed with its body's corners at the four points.
DeviceArt placedAt(DeviceArt device, std::array<PointD, 4> corners);

}  // namespace corvisto::testing
