// The small pictures of a mockup's colour variations that the colour swatches show.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "catalogue/Mockup.h"
#include "common/Bytes.h"

namespace corvisto {

class ImageCache;

/// The longer side of a colour thumbnail, in pixels.
inline constexpr double kColorThumbnailSide = 200;

/// PNG bytes of the picture scaled (up or down) to kColorThumbnailSide on its longer side;
/// nothing when the bytes do not decode.
std::optional<ByteVector> makeColorThumbnail(std::span<const std::uint8_t> frameBytes);

/// Stores a thumbnail under each variation's `id` that has none yet, made from the cached
/// frame of that variation. A variation whose frame is missing or does not decode is skipped.
/// Safe on any thread.
void storeColorThumbnails(const Mockup& mockup, ImageCache& cache);

}  // namespace corvisto
