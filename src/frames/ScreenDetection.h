// Finding the screens of a device picture: transparent holes enclosed by a device, or flat
// painted screens enclosed by its body, each as a quadrilateral with sub-pixel corners, plus
// one anti-aliased mask of every screen.
#pragma once

#include <cstdint>
#include <vector>

#include "common/Geometry.h"
#include "common/Result.h"
#include "render/Raster.h"

namespace corvisto::frames {

/// No screen was found in the picture.
inline constexpr long kNoScreenFoundCode = 1;
/// The picture cannot be examined (not 8 bits per component, or empty).
inline constexpr long kUnreadablePictureCode = 2;

/// The four corners of a screen in picture pixels: (0, 0) is the top-left corner of the
/// top-left pixel, y grows downwards. Corners are where the screen's straight sides meet, so
/// a screen with rounded corners has its corners just outside its lit area.
struct ScreenCorners {
    PointD tl;
    PointD tr;
    PointD br;
    PointD bl;
};

/// How a screen shows in the picture.
enum class ScreenKind {
    /// A transparent hole in the device.
    Hole,
    /// A flat colour painted where the screen is.
    Painted,
};

struct DetectedScreen {
    ScreenCorners corners;
    ScreenKind kind = ScreenKind::Hole;
    /// The screen's visible area in pixels.
    double area = 0;
};

/// What detection found in one picture.
struct ScreenDetection {
    int width = 0;
    int height = 0;
    /// In the catalogue's order: highest zIndex first. A screen that lies in front of part of
    /// another one comes before it; otherwise larger screens come first.
    std::vector<DetectedScreen> screens;
    /// One grey value per pixel, rows top to bottom: 255 where a screen shows, 0 elsewhere
    /// (notches and camera islands included), in between on anti-aliased edges.
    std::vector<std::uint8_t> mask;
};

/// The screens of `picture` (8 bits per component, straight alpha). Fails with
/// {kFramesDomain, kNoScreenFoundCode, message} when the picture has no screen: a plain
/// picture, a device seen from the back.
[[nodiscard]] Result<ScreenDetection> detectScreens(const Raster& picture);

}  // namespace corvisto::frames
