// The mask picture of an imported frame, for the screens as the user finally placed them.
#pragma once

#include <cstdint>
#include <vector>

#include "frames/ScreenDetection.h"

namespace corvisto::frames {

/// One grey value per pixel of a `width` × `height` picture, 255 where a screen shows. A
/// screen whose corners are within a pixel of a detected one keeps the detected outline
/// (rounded corners, notch); one whose corners were nudged (each within a tenth of the
/// detected screen's shortest side) keeps that outline where it lies inside its new
/// quadrilateral; any other screen, placed by hand or moved far, is its quadrilateral with
/// anti-aliased edges. `detection` may be null when nothing was detected.
std::vector<std::uint8_t> maskForScreens(int width, int height,
                                         const std::vector<ScreenCorners>& screens,
                                         const ScreenDetection* detection);

/// Whether two corner sets lie within `tolerance` pixels of each other, corner by corner.
bool sameCorners(const ScreenCorners& a, const ScreenCorners& b, double tolerance);

}  // namespace corvisto::frames
