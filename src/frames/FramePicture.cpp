/*
 * Turns encoded picture bytes into a raster in two steps, decoding and rendering; failure of
 * either gives the same error, so a caller can't tell which one failed.
 */
#include "frames/FramePicture.h"

#include "frames/ScreenDetection.h"
#include "render/ImageDecoding.h"

namespace corvisto::frames {

Result<Raster> decodeFramePicture(std::span<const std::uint8_t> bytes) {
    const auto image = decodeImage(bytes);
    auto raster = image ? renderRaster(*image) : std::nullopt;
    if (!raster) {
        return fail(ErrorKind::Decode, kFramesDomain, kUndecodablePictureCode,
                    "The file is not a picture that can be read (PNG, JPEG, WebP or HEIC within "
                    "the size limit).");
    }
    return std::move(*raster);
}

}  // namespace corvisto::frames
