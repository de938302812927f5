// Colour thumbnails, made once per variation after the prefetch and kept in the image cache.
#include "editor/ColorThumbnails.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/ImageCache.h"
#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "render/ImageEncoding.h"

namespace corvisto {

std::optional<ByteVector> makeColorThumbnail(std::span<const std::uint8_t> frameBytes) {
    const auto decoded = decodeImage(frameBytes);
    if (!decoded || decoded->isEmpty()) {
        return std::nullopt;
    }
    const double factor = kColorThumbnailSide / std::max(decoded->width(), decoded->height());
    const auto scaled = Utils::lanczosResize(*decoded, std::round(decoded->width() * factor),
                                             std::round(decoded->height() * factor));
    if (!scaled) {
        return std::nullopt;
    }
    const auto raster = renderRaster(*scaled);
    if (!raster) {
        return std::nullopt;
    }
    return encodePng(*raster);
}

void storeColorThumbnails(const Mockup& mockup, ImageCache& cache) {
    for (const ColorVariation& variation : mockup.colorVariations) {
        if (variation.id.empty() || cache.hasEntry(variation.id)) {
            continue;
        }
        const auto frame = cache.bytes(variation.file.url);
        const auto thumbnail = frame ? makeColorThumbnail(**frame) : std::nullopt;
        if (!thumbnail) {
            std::cerr << "no colour thumbnail for " << variation.color << '\n';
            continue;
        }
        if (const auto stored = cache.store(variation.id, makeSharedBytes(*thumbnail)); !stored) {
            std::cerr << "could not store the colour thumbnail of " << variation.color << ": "
                      << stored.error().message << '\n';
        }
    }
}

}  // namespace corvisto
