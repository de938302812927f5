#include "render/Raster.h"

#include <cstring>

#include "render/ImageEngine_p.h"

namespace corvisto {

using vips::VImage;

std::optional<Raster> Raster::fromVips(const VImage& image) {
    return engine::guarded("raster", [&] {
        const VipsBandFormat format = image.format();
        if (image.bands() != 4 || (format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT)) {
            engine::refuse("a raster needs 4 bands of uchar or ushort");
        }
        return Raster(image.copy_memory());
    });
}

std::optional<Raster> Raster::fromRgba8(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    // Below 2^62, so the product with 4 cannot overflow once it is within the byte count.
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > rgba.size() / 4 || pixels * 4 != rgba.size()) {
        return std::nullopt;
    }
    return engine::guarded("raster from bytes", [&] {
        VipsImage* copy = vips_image_new_from_memory_copy(rgba.data(), rgba.size(), width, height,
                                                          4, VIPS_FORMAT_UCHAR);
        if (!copy) {
            throw vips::VError();
        }
        // Tagged in place: a copy() would hand out a lazy image, whose bytes() would turn it
        // into a memory image under libvips' operation cache (a leak, and a crash when another
        // thread reads it meanwhile). No one else holds this image yet.
        copy->Type = VIPS_INTERPRETATION_sRGB;
        return Raster(VImage(copy));
    });
}

ComponentDepth Raster::depth() const {
    return m_image.format() == VIPS_FORMAT_USHORT ? ComponentDepth::Sixteen : ComponentDepth::Eight;
}

std::size_t Raster::bytesPerRow() const {
    return VIPS_IMAGE_SIZEOF_LINE(m_image.get_image());
}

std::span<const std::uint8_t> Raster::bytes() const {
    return {static_cast<const std::uint8_t*>(m_image.data()),
            bytesPerRow() * static_cast<std::size_t>(height())};
}

Rgba Raster::pixel(int x, int y) const {
    const bool sixteen = depth() == ComponentDepth::Sixteen;
    const std::size_t componentSize = sixteen ? 2 : 1;
    const std::uint8_t* start = bytes().data() + static_cast<std::size_t>(y) * bytesPerRow() +
                                static_cast<std::size_t>(x) * 4 * componentSize;
    double values[4];
    for (std::size_t band = 0; band < 4; ++band) {
        if (sixteen) {
            std::uint16_t value = 0;
            std::memcpy(&value, start + band * 2, 2);
            values[band] = value / 65535.0;
        } else {
            values[band] = start[band] / 255.0;
        }
    }
    return {values[0], values[1], values[2], values[3]};
}

std::optional<Raster> renderRaster(const Image& image, ComponentDepth depth) {
    return engine::guarded("render raster", [&] {
        return ImageInternals::makeRaster(engine::renderStraight(image, depth));
    });
}

std::optional<Image> imageFromRaster(const Raster& raster) {
    return Image::fromRaster(raster.vipsImage());
}

}  // namespace corvisto
