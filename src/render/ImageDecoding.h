// Decoding untrusted encoded pictures (PNG, JPEG, WebP, HEIF) into images, with a size limit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "render/Image.h"

namespace corvisto {

/// Whether decoding turns the picture upright by its stored (EXIF) orientation.
enum class StoredOrientation {
    Apply,
    Ignore,
};

/// The picture in `bytes` as an image with extent (0, 0, width, height), converted to sRGB
/// with alpha. Only PNG, JPEG, WebP and HEIF (HEIC, AVIF) are read; other formats are never
/// handed to a decoder. The header is checked first: a picture of more than
/// settings::maxImagePixels() pixels is refused, with a message on standard error, before any
/// pixel is decoded. Nothing for bytes that are not such a picture.
///
/// Decoding is lazy and lenient: for damage after the header, what can be read is shown (a
/// truncated file keeps its intact top rows); a failure while pixels are computed makes the
/// materialising or rendering fail. The bytes are copied; the caller may release them at once.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes,
                                 StoredOrientation orientation = StoredOrientation::Apply);

}  // namespace corvisto
