// Reading the device picture a user imports as a frame.
#pragma once

#include <cstdint>
#include <span>

#include "common/Result.h"
#include "render/Raster.h"

namespace corvisto::frames {

/// Error code of kFramesDomain for bytes that are not a picture we read.
inline constexpr long kUndecodablePictureCode = 5;

/// The picture in `bytes` (PNG, JPEG, WebP, HEIF; upright by its stored orientation, within
/// the pixel limit) as 8-bit straight RGBA pixels.
[[nodiscard]] Result<Raster> decodeFramePicture(std::span<const std::uint8_t> bytes);

}  // namespace corvisto::frames
