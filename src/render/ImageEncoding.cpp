#include "render/ImageEncoding.h"

#include <algorithm>

#include "render/ImageEngine_p.h"
#include "render/PngWriter_p.h"

namespace corvisto {

using vips::VImage;

namespace {

// libvips' built-in sRGB profile, embedded in every file we write.
constexpr const char* kProfile = "srgb";
// zlib's effort for PNG: 3 writes a 16-bit export of 1800 x 3600 in half the time of the
// default 6, for files about a quarter larger.
constexpr int kPngCompression = 3;

ByteVector bytesOf(VipsBlob* encoded) {
    const engine::BlobPtr blob(encoded);
    std::size_t length = 0;
    const auto* data = static_cast<const std::uint8_t*>(vips_blob_get(blob.get(), &length));
    return ByteVector(data, data + length);
}

/// The raster at 8 bits per component without alpha, as over black. Throws VError: call it
/// inside engine::guarded().
VImage opaqueEightBit(const Raster& raster) {
    VImage eight = raster.vipsImage();
    if (raster.depth() == ComponentDepth::Sixteen) {
        eight = (eight.cast(VIPS_FORMAT_FLOAT) / 257.0)
                    .round(VIPS_OPERATION_ROUND_RINT)
                    .cast(VIPS_FORMAT_UCHAR);
    }
    return eight.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .flatten(VImage::option()->set("background", std::vector<double>{0, 0, 0}));
}

}  // namespace

std::optional<ByteVector> encodePng(const Raster& raster) {
    return engine::guarded("PNG encoding", [&] {
        return engine::writePng(raster, engine::srgbProfile(), kPngCompression);
    });
}

std::optional<ByteVector> encodeOpaquePng(const Raster& raster) {
    return engine::guarded("PNG encoding", [&] {
        return bytesOf(
            opaqueEightBit(raster).pngsave_buffer(VImage::option()
                                                      ->set("profile", kProfile)
                                                      ->set("bitdepth", 8)
                                                      ->set("compression", kPngCompression)));
    });
}

std::optional<ByteVector> encodeJpeg(const Raster& raster, int quality) {
    return engine::guarded("JPEG encoding", [&] {
        const VImage opaque = opaqueEightBit(raster);
        return bytesOf(opaque.jpegsave_buffer(
            VImage::option()->set("profile", kProfile)->set("Q", std::clamp(quality, 1, 100))));
    });
}

}  // namespace corvisto
