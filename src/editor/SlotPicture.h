// The pictures of image slots: checking what the user hands in, sizes, captions, thumbnails.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "catalogue/Mockup.h"
#include "common/Bytes.h"
#include "common/Geometry.h"
#include "common/Result.h"
#include "platform/ImageSource.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "render/Raster.h"

namespace corvisto {

/// The longer side of a slot thumbnail, in pixels.
inline constexpr double kSlotThumbnailSide = 400;

/// What the user is told when bytes handed in are not a picture we read.
inline constexpr const char* kNotAPictureMessage =
    "This file is not a picture Corvisto can read. Choose a PNG, JPEG, HEIC or WebP picture.";
/// What the user is told when a file handed in holds nothing at all.
inline constexpr const char* kEmptyPictureMessage =
    "This file is empty. Choose a PNG, JPEG, HEIC or WebP picture.";

/// The bytes when they hold a picture we can read (PNG, JPEG, WebP, HEIF within the size
/// limit); otherwise an error with kEmptyPictureMessage, tooLargePictureMessage() or
/// kNotAPictureMessage.
[[nodiscard]] Result<SharedBytes> acceptPicture(ByteVector bytes);

/// What the user is told about a picture of `width` by `height` pixels, over the size limit.
std::string tooLargePictureMessage(long long width, long long height);

/// The pixel size of the encoded picture; nothing when it does not decode.
std::optional<SizeD> pictureSize(const ByteVector& bytes);

/// "640x480 px": each side truncated towards zero.
std::string sizeCaption(SizeD size);

/// The encoded picture decoded and scaled (up or down, Lanczos) so that its longer side is
/// `side` pixels, each side rounded with halves away from zero; nothing when it does not decode.
std::optional<Image> decodeScaled(std::span<const std::uint8_t> bytes, double side);

/// The picture scaled to kSlotThumbnailSide on its longer side (smaller ones are enlarged),
/// with `adjustments` applied; nothing when it does not decode.
std::optional<Raster> slotThumbnail(const Mockup& mockup, const ByteVector& bytes,
                                    const ImageAdjustments& adjustments, const ImageSource& images);

/// The pixel size of the mockup's base frame picture (its first "FRAME" layer's file, without
/// colour variations) as stored in `images`; nothing when it is not there or does not decode.
std::optional<SizeD> baseFrameSize(const Mockup& mockup, const ImageSource& images);

}  // namespace corvisto
