// Decoding untrusted encoded pictures (PNG, JPEG, WebP, HEIF) into images, with a size limit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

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
/// Decoding is lazy: damage after the header (a file cut short in its pixel data) makes the
/// materialising or rendering fail, with a few lines on standard error, never a black picture.
/// pictureProblem() finds such damage where a picture enters the program. The bytes are copied;
/// the caller may release them at once.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes,
                                 StoredOrientation orientation = StoredOrientation::Apply);
/// As decodeImage(), for a picture that will be reduced to cover `box`: a JPEG or WebP picture
/// shrinks while it loads, by a power of two up to 8, as far as it still covers `box` in both
/// directions (after orientation), which spares decoding pixels a reduction would drop. Other
/// formats, and pictures no larger than `box`, decode at their own size.
std::optional<Image> decodeImageCovering(std::span<const std::uint8_t> bytes, SizeD box);
/// The factor decodeImageCovering() shrinks a picture of `size` by to cover `box`: 1, 2, 4 or 8.
int loadShrinkFactor(SizeD size, SizeD box);

/// Why the picture in `bytes` cannot be used, in words for the user ("the picture is damaged or
/// cut short", "the picture has 30000 x 30000 pixels, more than the limit of 100000000", "not a
/// PNG, JPEG, WebP or HEIF picture"); nothing when it decodes completely. Decodes every pixel
/// without keeping them: the check for pictures entering the program (downloads, pictures the
/// user names, the pictures of a composition), so every slot refuses the same pictures the
/// same way.
std::optional<std::string> pictureProblem(std::span<const std::uint8_t> bytes);

/// Whether pictureProblem() finds nothing: the check downloads pass before they are cached.
bool decodesCompletely(std::span<const std::uint8_t> bytes);

}  // namespace corvisto
