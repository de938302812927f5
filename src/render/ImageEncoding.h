// Encoding rasters as PNG and JPEG files, tagged with an sRGB ICC profile.
#pragma once

#include <optional>

#include "common/Bytes.h"
#include "render/Raster.h"

namespace corvisto {

/// PNG bytes of the raster at its own depth (8 or 16 bits per component), alpha kept.
std::optional<ByteVector> encodePng(const Raster& raster);

/// PNG bytes of the raster's colour only, 8 bits per component and no alpha channel (app stores
/// refuse screenshots that have one). Partly transparent pixels are written as over black.
std::optional<ByteVector> encodeOpaquePng(const Raster& raster);

/// The default JPEG quality, 1...100.
inline constexpr int kDefaultJpegQuality = 90;

/// JPEG bytes of the raster at 8 bits per component. JPEG has no alpha: partly transparent
/// pixels are written with their premultiplied colour (as over black).
std::optional<ByteVector> encodeJpeg(const Raster& raster, int quality = kDefaultJpegQuality);

}  // namespace corvisto
