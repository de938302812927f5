// Private to src/frames: the browser's preview picture of an imported frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/Raster.h"

namespace corvisto::frames {

/// The frame with its screens lit in a soft blue, fitted into `longestSide` pixels.
std::optional<Raster> frameThumbnail(const Raster& picture, const std::vector<std::uint8_t>& mask,
                                     int longestSide);

}  // namespace corvisto::frames
