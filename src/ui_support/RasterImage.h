// Conversions between the engine's pictures and the QImages the screens draw.
#pragma once

#include <QImage>
#include <optional>

#include "common/Bytes.h"
#include "render/Image.h"
#include "render/Raster.h"

namespace corvisto {

/// The raster as an 8-bit premultiplied ARGB image (16-bit rasters are reduced).
QImage toQImage(const Raster& raster);

/// The image rendered over its extent as an 8-bit premultiplied ARGB image; nothing when the
/// extent is empty or infinite or the render fails.
std::optional<QImage> toQImage(const Image& image);

/// The QImage as an engine raster at 8 bits per component (straight alpha).
std::optional<Raster> toRaster(const QImage& image);

/// The QImage encoded as PNG bytes; empty on failure.
ByteVector pngBytes(const QImage& image);

}  // namespace corvisto
