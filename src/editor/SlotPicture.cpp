// Slot pictures are decoded by the engine, so what a card accepts is exactly what renders.
#include "editor/SlotPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue/MockupQueries.h"
#include "common/ReadFile.h"
#include "render/GeometricOperations.h"
#include "render/ImageAdjustment.h"
#include "render/ImageDecoding.h"

namespace corvisto {

Result<SharedBytes> acceptPicture(ByteVector bytes) {
    const auto decoded = decodeImage(bytes);
    if (!decoded || decoded->isEmpty()) {
        return fail(kCorvistoDomain, 0, kNotAPictureMessage);
    }
    return makeSharedBytes(std::move(bytes));
}

std::optional<SizeD> pictureSize(const ByteVector& bytes) {
    const auto decoded = decodeImage(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    return SizeD{decoded->width(), decoded->height()};
}

std::string sizeCaption(SizeD size) {
    char text[64];
    std::snprintf(text, sizeof text, "%lldx%lld px", static_cast<long long>(std::trunc(size.width)),
                  static_cast<long long>(std::trunc(size.height)));
    return text;
}

std::optional<Image> decodeScaled(std::span<const std::uint8_t> bytes, double side) {
    const auto decoded = decodeImage(bytes);
    if (!decoded || decoded->isEmpty()) {
        return std::nullopt;
    }
    const double factor = side / std::max(decoded->width(), decoded->height());
    return Utils::lanczosResize(*decoded, std::round(decoded->width() * factor),
                                std::round(decoded->height() * factor));
}

std::optional<Raster> slotThumbnail(const Mockup& mockup, const ByteVector& bytes,
                                    const ImageAdjustments& adjustments,
                                    const ImageSource& images) {
    const auto scaled = decodeScaled(bytes, kSlotThumbnailSide);
    const auto adjusted =
        scaled ? CVHelper::adjustImage(mockup, adjustments, *scaled, images) : std::nullopt;
    return adjusted ? renderRaster(*adjusted) : std::nullopt;
}

std::optional<SizeD> baseFrameSize(const Mockup& mockup, const ImageSource& images) {
    const LayerPtr frame = frameLayer(mockup);
    if (!frame || !frame->file) {
        return std::nullopt;
    }
    const auto path = images.diskPath(frame->file->url);
    if (!path) {
        return std::nullopt;
    }
    const auto bytes = readFileContents(*path);
    return bytes ? pictureSize(*bytes) : std::nullopt;
}

}  // namespace corvisto
