// Colour thumbnails, made once per variation after the prefetch and kept in the image cache.
#include "editor/ColorThumbnails.h"

#include <iostream>

#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "render/ImageEncoding.h"

namespace corvisto {

// Decodes, renders and encodes in turn; a step that yields nothing skips the later ones, and the
// result is empty.
std::optional<ByteVector> makeColorThumbnail(std::span<const std::uint8_t> frameBytes) {
    const auto scaled = decodeScaled(frameBytes, kColorThumbnailSide);
    const auto raster = scaled ? renderRaster(*scaled) : std::nullopt;
    return raster ? encodePng(*raster) : std::nullopt;
}

void storeColorThumbnails(const Mockup& mockup, ImageCache& cache) {
    for (const ColorVariation& variation : mockup.colorVariations) {
        // The id is the cache key, so a variation without one cannot be stored. Skipping existing
        // entries lets a repeated call make just the missing thumbnails.
        if (variation.id.empty() || cache.hasEntry(variation.id)) {
            continue;
        }
        const auto frame = cache.bytes(variation.file.url);
        // The first star opens the optional, the second the shared bytes it holds.
        const auto thumbnail = frame ? makeColorThumbnail(**frame) : std::nullopt;
        if (!thumbnail) {
            std::cerr << "no colour thumbnail for " << variation.color << '\n';
            continue;
        }
        // A failed store is logged and the loop goes on, so one variation does not cost the others
        // their thumbnails.
        if (const auto stored = cache.store(variation.id, makeSharedBytes(*thumbnail)); !stored) {
            std::cerr << "could not store the colour thumbnail of " << variation.color << ": "
                      << stored.error().message << '\n';
        }
    }
}

}  // namespace corvisto
