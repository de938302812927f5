#include "render/ImageDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Settings.h"
#include "render/ImageEngine_p.h"

namespace corvisto {

using vips::VImage;

namespace {

enum class Format { Png, Jpeg, WebP, Heif };

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

/// The format by the file's signature. Only these formats reach a decoder: libvips would
/// otherwise also hand bytes to ImageMagick, PDF and SVG loaders, which we do not trust with
/// outside input.
std::optional<Format> formatOf(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::string_view, 10> kHeifBrands{
        "heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"};
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) {
        return Format::Png;
    }
    if (startsWith(bytes, 0, "\xff\xd8\xff")) {
        return Format::Jpeg;
    }
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) {
        return Format::WebP;
    }
    if (startsWith(bytes, 4, "ftyp") &&
        std::any_of(kHeifBrands.begin(), kHeifBrands.end(),
                    [&](std::string_view brand) { return startsWith(bytes, 8, brand); })) {
        return Format::Heif;
    }
    return std::nullopt;
}

// JPEG decoders shrink by these factors only; WebP's scale is kept to the same ones.
constexpr int kLargestLoadShrink = 8;

VImage load(Format format, VipsBlob* blob, VipsAccess access = VIPS_ACCESS_RANDOM, int shrink = 1) {
    // A damaged picture fails when its pixels are computed, instead of decoding to black rows
    // with a warning for every one of them.
    const auto options = [access] {
        return VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED)->set("access", access);
    };
    switch (format) {
        case Format::Png:
            return VImage::pngload_buffer(blob, options());
        case Format::Jpeg:
            return VImage::jpegload_buffer(blob, options()->set("shrink", shrink));
        case Format::WebP:
            return VImage::webpload_buffer(blob, options()->set("scale", 1.0 / shrink));
        case Format::Heif:
            engine::ensureHeifSupport();
            return VImage::heifload_buffer(blob, options());
    }
    engine::refuse("unknown format");
}

/// Why the picture is too large to decode; nothing when it is within the limit.
std::optional<std::string> sizeProblem(const VImage& picture) {
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(picture.width()) * static_cast<std::uint64_t>(picture.height());
    const std::uint64_t limit = settings::maxImagePixels();
    if (pixels <= limit) {
        return std::nullopt;
    }
    return "the picture has " + std::to_string(picture.width()) + " x " +
           std::to_string(picture.height()) + " pixels, more than the limit of " +
           std::to_string(limit);
}

/// Whether the picture carries our own sRGB profile: converting it to sRGB changes nothing, and
/// a colour transform of every pixel is the costliest step of decoding a catalogue picture.
bool hasOwnSrgbProfile(const VImage& picture) {
    const std::span<const std::uint8_t> own = engine::srgbProfile();
    std::size_t length = 0;
    const void* data = picture.get_blob(VIPS_META_ICC_NAME, &length);
    return !own.empty() && length == own.size() && std::memcmp(data, own.data(), length) == 0;
}

/// sRGB values with alpha, keeping 16 bits where the picture has them.
VImage toSrgb(VImage picture) {
    const bool sixteen = picture.format() == VIPS_FORMAT_USHORT;
    if (picture.get_typeof(VIPS_META_ICC_NAME) != 0 && !hasOwnSrgbProfile(picture)) {
        picture = picture.icc_transform(
            "srgb", VImage::option()->set("embedded", true)->set("depth", sixteen ? 16 : 8));
    }
    return picture.colourspace(sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
}

}  // namespace

/// The picture in `bytes`, upright when `orientation` says so, shrunk while it loads to cover
/// `box` when one is given.
std::optional<Image> decode(std::span<const std::uint8_t> bytes, StoredOrientation orientation,
                            const std::optional<SizeD>& box) {
    const auto format = formatOf(bytes);
    if (!format) {
        return std::nullopt;
    }
    return engine::guarded("decode", [&] {
        // The loader keeps its own reference to the copied bytes for lazy decoding.
        const engine::BlobPtr blob(vips_blob_copy(bytes.data(), bytes.size()));
        VImage picture = load(*format, blob.get());
        if (const auto tooLarge = sizeProblem(picture)) {
            engine::refuse(*tooLarge + "; it is not decoded");
        }
        if (orientation == StoredOrientation::Apply) {
            picture = picture.autorot();
        }
        const bool shrinks = *format == Format::Jpeg || *format == Format::WebP;
        if (const int shrink = box && shrinks
                                   ? loadShrinkFactor({static_cast<double>(picture.width()),
                                                       static_cast<double>(picture.height())},
                                                      *box)
                                   : 1;
            shrink > 1) {
            picture = load(*format, blob.get(), VIPS_ACCESS_RANDOM, shrink);
            if (orientation == StoredOrientation::Apply) {
                picture = picture.autorot();
            }
        }
        return ImageInternals::fromStraight(
            toSrgb(picture),
            {0, 0, static_cast<double>(picture.width()), static_cast<double>(picture.height())});
    });
}

int loadShrinkFactor(SizeD size, SizeD box) {
    if (!(box.width > 0 && box.height > 0)) {
        return 1;
    }
    const double room = std::min(size.width / box.width, size.height / box.height);
    int shrink = 1;
    while (shrink < kLargestLoadShrink && room >= shrink * 2) {
        shrink *= 2;
    }
    return shrink;
}

std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes,
                                 StoredOrientation orientation) {
    return decode(bytes, orientation, std::nullopt);
}

std::optional<Image> decodeImageCovering(std::span<const std::uint8_t> bytes, SizeD box) {
    return decode(bytes, StoredOrientation::Apply, box);
}

std::optional<std::string> pictureProblem(std::span<const std::uint8_t> bytes) {
    const auto format = formatOf(bytes);
    if (!format) {
        return "not a PNG, JPEG, WebP or HEIF picture";
    }
    std::optional<std::string> problem;
    const auto decoded = engine::guarded("decode", [&] {
        const engine::BlobPtr blob(vips_blob_copy(bytes.data(), bytes.size()));
        const VImage picture = load(*format, blob.get(), VIPS_ACCESS_SEQUENTIAL);
        problem = sizeProblem(picture);
        if (!problem) {
            picture.avg();  // every pixel decoded, none kept
        }
        return true;
    });
    if (!decoded) {
        return "the picture is damaged or cut short";
    }
    return problem;
}

bool decodesCompletely(std::span<const std::uint8_t> bytes) {
    return !pictureProblem(bytes);
}

}  // namespace corvisto
