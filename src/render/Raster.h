// Rasters: an image rendered over its extent into whole pixels held in memory, straight alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vips/vips8>

#include "common/Rgba.h"
#include "render/Image.h"

namespace corvisto {

/// Bits per colour component of a raster.
enum class ComponentDepth {
    Eight,
    Sixteen,
};

/// A block of RGBA pixels in memory: sRGB values, straight (un-premultiplied) alpha, rows from
/// top to bottom, 8 or 16 bits per component (16-bit components in native byte order).
/// Immutable; copies share the pixels and may be read from several threads.
class Raster {
public:
    /// Pixels from a libvips image of 4 bands, uchar or ushort, straight alpha; the pixels
    /// are computed and fixed in memory. Nothing for other images or when evaluation fails.
    static std::optional<Raster> fromVips(const vips::VImage& image);
    /// Pixels copied from tightly packed 8-bit RGBA bytes, rows top to bottom.
    static std::optional<Raster> fromRgba8(int width, int height,
                                           std::span<const std::uint8_t> rgba);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    ComponentDepth depth() const;
    std::size_t bytesPerRow() const;
    /// All pixel bytes, row after row.
    std::span<const std::uint8_t> bytes() const;
    /// One pixel as components 0...1, straight alpha; (0, 0) is the top-left pixel.
    Rgba pixel(int x, int y) const;
    /// The memory image holding the pixels (4 bands, uchar or ushort).
    const vips::VImage& vipsImage() const { return m_image; }

private:
    friend struct ImageInternals;

    explicit Raster(vips::VImage memoryImage) : m_image(std::move(memoryImage)) {}

    vips::VImage m_image;
};

/// Renders an image over its extent: truncate(width) × truncate(height) pixels, starting at
/// the first pixel whose centre lies inside the extent (bottom-left). Nothing for an infinite or
/// empty extent, for a raster larger than settings::maxImagePixels(), or when evaluation fails.
std::optional<Raster> renderRaster(const Image& image,
                                   ComponentDepth depth = ComponentDepth::Eight);

/// The raster as an image with extent (0, 0, width, height).
std::optional<Image> imageFromRaster(const Raster& raster);

}  // namespace corvisto
