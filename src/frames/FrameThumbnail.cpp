/*
 * Paints a blue wash over a frame wherever its mask is set, then shrinks the result for a preview.
 * The blend is computed pixel by pixel into a packed RGBA buffer, which passes through a raster
 * and an image to be resized and becomes a raster again. The mask must hold one value per pixel,
 * row by row, because it is indexed without a bounds check.
 */
#include <algorithm>
#include <cmath>

#include "frames/FrameThumbnail_p.h"
#include "render/GeometricOperations.h"

namespace corvisto::frames {

std::optional<Raster> frameThumbnail(const Raster& picture, const std::vector<std::uint8_t>& mask,
                                     int longestSide) {
    const int width = picture.width();
    const int height = picture.height();
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(width) * height * 4);
    const auto bytes = picture.bytes();
    // The divisor is kept at 1 or more for a picture one row high.
    for (int y = 0; y < height; ++y) {
        // A vertical wash from a deeper to a paler blue, so the screens read as lit glass.
        const double t = static_cast<double>(y) / std::max(1, height - 1);
        const double screen[3] = {80 + 90 * t, 130 + 80 * t, 230 + 15 * t};
        const std::uint8_t* row =
            bytes.data() + static_cast<std::size_t>(y) * picture.bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
            const double m = mask[i] / 255.0;
            const double a = pixel[3] / 255.0;
            // This lays the wash over the pixel with the mask as its opacity. Mask 255 gives pure
            // wash, even over a transparent hole; mask 0 keeps the pixel.
            const double alpha = m + (1 - m) * a;
            for (int band = 0; band < 3; ++band) {
                const double premultiplied = m * screen[band] + (1 - m) * a * pixel[band];
                // Dividing by alpha returns to straight colour: with mask 51 over a clear pixel,
                // alpha is 0.2 and the wash colour comes back whole. Zero alpha would divide by
                // zero, so it gives black.
                lit[i * 4 + band] = static_cast<std::uint8_t>(
                    alpha > 0 ? std::clamp(std::lround(premultiplied / alpha), 0L, 255L) : 0);
            }
            lit[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    const auto raster = Raster::fromRgba8(width, height, lit);
    const auto image = raster ? imageFromRaster(*raster) : std::nullopt;
    if (!image) {
        return std::nullopt;
    }
    // Capped at 1, so small frames aren't enlarged. At 480, 4000x2 scales by 0.12 and its height
    // would round to 0, hence the minimum of 1 below.
    const double scale = std::min(1.0, static_cast<double>(longestSide) / std::max(width, height));
    const auto small = Utils::lanczosResize(*image, std::max(1.0, std::round(width * scale)),
                                            std::max(1.0, std::round(height * scale)));
    return small ? renderRaster(*small) : std::nullopt;
}

}  // namespace corvisto::frames
