/*
 * Finds the smallest box around the pixels of a raster whose alpha is above a limit and copies
 * that box out as a new raster. make gathers the alpha of each pixel into a tightly packed byte
 * array, and trim scans that array inward from the top, bottom, left and right without touching
 * the colours. The top scan has to come first: it proves that a visible pixel exists, and the
 * other three loops have no bounds check and rely on that to stop.
 */
#include "render/CGImageTransparencyTrimmer.h"

#include <cstring>

#include "render/ImageEngine_p.h"

namespace corvisto {

std::optional<CGImageTransparencyTrimmer> CGImageTransparencyTrimmer::make(
    const Raster& image, std::uint8_t maximumAlphaChannel) {
    if (image.width() < 1 || image.height() < 1) {
        return std::nullopt;
    }
    // The alpha bitmap: the last component of each pixel, its high byte at 16 bits.
    const bool sixteen = image.depth() == ComponentDepth::Sixteen;
    const std::size_t pixelSize = sixteen ? 8 : 4;
    const auto bytes = image.bytes();
    std::vector<std::uint8_t> alpha;
    alpha.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int row = 0; row < image.height(); ++row) {
        // Rows are stepped by bytesPerRow, since a raster row may be longer than its pixels; the
        // alpha array has no such gap.
        const std::uint8_t* pixel = bytes.data() + row * image.bytesPerRow();
        for (int column = 0; column < image.width(); ++column, pixel += pixelSize) {
            if (sixteen) {
                std::uint16_t value = 0;
                std::memcpy(&value, pixel + 6, 2);
                // Dropping the low byte means a 16-bit alpha of 0x00FF becomes 0 and counts as
                // transparent even with a maximum of 0, while 0x0100 becomes 1.
                alpha.push_back(static_cast<std::uint8_t>(value >> 8));
            } else {
                alpha.push_back(pixel[3]);
            }
        }
    }
    return CGImageTransparencyTrimmer(image, maximumAlphaChannel, std::move(alpha));
}

// The zero block and both ranges are sized from m_image, because the parameter has been moved from
// by then; m_image must therefore stay declared before them.
CGImageTransparencyTrimmer::CGImageTransparencyTrimmer(Raster image,
                                                       std::uint8_t maximumAlphaChannel,
                                                       std::vector<std::uint8_t> alpha)
    : m_image(std::move(image))
    , m_maximumAlphaChannel(maximumAlphaChannel)
    , m_cgContext(std::move(alpha))
    , m_zeroByteBlock(static_cast<std::size_t>(m_image.width()), 0)
    , m_pixelRowRange{0, m_image.height()}
    , m_pixelColumnRange{0, m_image.width()} {}

bool CGImageTransparencyTrimmer::rowHasVisiblePixel(int row) const {
    const std::uint8_t* alpha =
        m_cgContext.data() + static_cast<std::size_t>(row) * m_zeroByteBlock.size();
    // Fully transparent rows, the common case around text, cost one comparison.
    if (std::memcmp(alpha, m_zeroByteBlock.data(), m_zeroByteBlock.size()) == 0) {
        return false;
    }
    // Reached by rows with some alpha, which may still all be at or below the maximum.
    for (int column = m_pixelColumnRange.begin; column < m_pixelColumnRange.end; ++column) {
        if (alpha[column] > m_maximumAlphaChannel) {
            return true;
        }
    }
    return false;
}

bool CGImageTransparencyTrimmer::columnHasVisiblePixel(int column) const {
    const std::size_t width = m_zeroByteBlock.size();
    for (int row = m_pixelRowRange.begin; row < m_pixelRowRange.end; ++row) {
        if (m_cgContext[static_cast<std::size_t>(row) * width + column] > m_maximumAlphaChannel) {
            return true;
        }
    }
    return false;
}

std::optional<Raster> CGImageTransparencyTrimmer::trim() const {
    const int lastRow = m_pixelRowRange.end - 1;
    const int lastColumn = m_pixelColumnRange.end - 1;
    int top = m_pixelRowRange.begin;
    while (top <= lastRow && !rowHasVisiblePixel(top)) {
        ++top;
    }
    if (top > lastRow) {
        return std::nullopt;
    }
    int bottom = lastRow;
    while (!rowHasVisiblePixel(bottom)) {
        --bottom;
    }
    int left = m_pixelColumnRange.begin;
    while (!columnHasVisiblePixel(left)) {
        ++left;
    }
    int right = lastColumn;
    while (!columnHasVisiblePixel(right)) {
        --right;
    }
    // An uncut raster is handed back as it is, without copying pixels.
    if (top == 0 && bottom == lastRow && left == 0 && right == lastColumn) {
        return m_image;
    }
    // All four edges are inclusive, hence the + 1: left 3 and right 7 keep 5 columns. libvips
    // evaluates lazily, so copy_memory makes the pixels here, inside the guard.
    return engine::guarded("transparency trim", [&] {
        return ImageInternals::makeRaster(
            m_image.vipsImage()
                .extract_area(left, top, right - left + 1, bottom - top + 1)
                .copy_memory());
    });
}

namespace Utils {

std::optional<Image> trimTransparency(const Image& image, std::uint8_t maximumAlpha) {
    const auto raster = renderRaster(image, ComponentDepth::Eight);
    const auto trimmer =
        raster ? CGImageTransparencyTrimmer::make(*raster, maximumAlpha) : std::nullopt;
    const auto trimmed = trimmer ? trimmer->trim() : std::nullopt;
    return trimmed ? imageFromRaster(*trimmed) : std::nullopt;
}

}  // namespace Utils

}  // namespace corvisto
