/*
 * Turns encoded picture bytes into a small thumbnail plus the original size, and formats that size
 * for display; a failure in decoding, resizing or conversion gives no result.
 */
#include "layer_editors/LogoPicture.h"

#include <algorithm>

#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

constexpr double kThumbnailSide = 200;

}  // namespace

std::optional<LogoPicture> readLogoPicture(const ByteVector& bytes) {
    const auto decoded = decodeImage(bytes);
    if (!decoded || decoded->isEmpty()) {
        return std::nullopt;
    }
    // Capped at 1, so small logos aren't enlarged. For 640x480 the factor is 200 / 640 = 0.3125,
    // giving 200x150.
    const double factor =
        std::min(1.0, kThumbnailSide / std::max(decoded->width(), decoded->height()));
    // The floor of 1 keeps very thin pictures drawable: 4000x10 has factor 0.05 and would
    // otherwise be half a pixel high.
    const auto small =
        factor < 1 ? Utils::lanczosResize(*decoded, std::max(1.0, decoded->width() * factor),
                                          std::max(1.0, decoded->height() * factor))
                   : decoded;
    // Rendering computes the pixels: bytes damaged past the header fail here.
    auto thumbnail = small ? toQImage(*small) : std::nullopt;
    if (!thumbnail) {
        return std::nullopt;
    }
    return LogoPicture{std::move(*thumbnail), static_cast<int>(decoded->width()),
                       static_cast<int>(decoded->height())};
}

QString logoSizeCaption(int width, int height) {
    return QStringLiteral("%1x%2 px").arg(width).arg(height);
}

}  // namespace corvisto
