// Cutting a raster to the box around its non-transparent pixels (the text overlay's tight box).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/Image.h"
#include "render/Raster.h"

namespace corvisto {

/// A half-open range of pixel indices, begin ..< end.
struct PixelRange {
    int begin = 0;
    int end = 0;
};

/// One trim of one raster: holds the raster's alpha bytes and a row of zero bytes so that
/// fully transparent rows are recognised with a single memory comparison. Lives for one trim.
class CGImageTransparencyTrimmer {
public:
    /// A trimmer for `image`; an alpha at or below `maximumAlphaChannel` counts as
    /// transparent. Nothing for an empty raster.
    static std::optional<CGImageTransparencyTrimmer> make(const Raster& image,
                                                          std::uint8_t maximumAlphaChannel);

    /// The part of the raster holding every pixel with alpha above the maximum; the raster
    /// itself when nothing can be cut; nothing when every pixel is transparent.
    std::optional<Raster> trim() const;

    const Raster& image() const { return m_image; }
    std::uint8_t maximumAlphaChannel() const { return m_maximumAlphaChannel; }
    /// The alpha bitmap: one byte per pixel, rows top to bottom.
    const std::vector<std::uint8_t>& cgContext() const { return m_cgContext; }
    /// (image width) zero bytes.
    const std::vector<std::uint8_t>& zeroByteBlock() const { return m_zeroByteBlock; }
    PixelRange pixelRowRange() const { return m_pixelRowRange; }
    PixelRange pixelColumnRange() const { return m_pixelColumnRange; }

private:
    CGImageTransparencyTrimmer(Raster image, std::uint8_t maximumAlphaChannel,
                               std::vector<std::uint8_t> alpha);

    bool rowHasVisiblePixel(int row) const;
    bool columnHasVisiblePixel(int column) const;

    Raster m_image;
    std::uint8_t m_maximumAlphaChannel;
    std::vector<std::uint8_t> m_cgContext;
    std::vector<std::uint8_t> m_zeroByteBlock;
    PixelRange m_pixelRowRange;
    PixelRange m_pixelColumnRange;
};

namespace Utils {

/// The image rendered to an 8-bit raster and cut to its pixels with alpha above
/// `maximumAlpha` (0...255), with extent (0, 0, width, height). Nothing for a fully
/// transparent image or when rendering fails.
std::optional<Image> trimTransparency(const Image& image, std::uint8_t maximumAlpha);

}  // namespace Utils

}  // namespace corvisto
