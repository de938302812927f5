#include "render/Blur.h"

#include <algorithm>
#include <cmath>

#include "render/ImageEngine_p.h"

namespace corvisto::CVHelper {

using vips::VImage;

namespace {

// Smallest kernel weight kept: the kernel reaches about 3.3 sigma.
constexpr double kMinimumAmplitude = 0.005;
// Above this sigma the blur runs on a shrunk copy: libvips' Gaussian costs time in proportion
// to sigma (and refuses sigma above about 1000), the shrunk one costs about the same for any.
constexpr double kLargestExactSigma = 10;
// The sigma left for the Gaussian on the shrunk copy.
constexpr double kShrunkSigma = 3;
// Beyond this on the shrunk copy (a picture already a few pixels across) more blur shows nothing.
constexpr double kLargestShrunkSigma = 50;

/// Clamped Gaussian of the pixels: edge pixels extended, blurred, cut back to the same size.
VImage exactBlur(const VImage& pixels, double sigma) {
    const int margin = engine::toInt(std::ceil(3.5 * sigma) + 1);
    return pixels
        .embed(margin, margin, pixels.width() + 2 * margin, pixels.height() + 2 * margin,
               VImage::option()->set("extend", VIPS_EXTEND_COPY))
        .gaussblur(sigma, VImage::option()
                              ->set("precision", VIPS_PRECISION_FLOAT)
                              ->set("min_ampl", kMinimumAmplitude))
        .extract_area(margin, margin, pixels.width(), pixels.height());
}

/// `pixels` repeated to `width` × `height` (a row downward, a column across, a pixel both ways).
VImage repeated(const VImage& pixels, int width, int height) {
    return pixels.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
}

/// The block averages of the picture with its edge pixels extended `margin` blocks outward on
/// every side: the blocks beyond an edge average that edge's own pixels, as shrinking the
/// extended full-size picture would give, without making it.
VImage shrunkWithEdges(const VImage& pixels, int factor, int margin) {
    const int width = pixels.width();
    const int height = pixels.height();
    const double n = factor;
    // Whole blocks only: the copied edge fills the last, partial one.
    const int across = (width + factor - 1) / factor;
    const int down = (height + factor - 1) / factor;
    const auto blocks = [&](const VImage& part, double h, double v) {
        return repeated(part, part.width() == 1 ? 1 : across * factor,
                        part.height() == 1 ? 1 : down * factor)
            .shrink(h, v);
    };
    const VImage inner = blocks(pixels, n, n);
    const VImage top = blocks(pixels.extract_area(0, 0, width, 1), n, 1);
    const VImage bottom = blocks(pixels.extract_area(0, height - 1, width, 1), n, 1);
    const VImage left = blocks(pixels.extract_area(0, 0, 1, height), 1, n);
    const VImage right = blocks(pixels.extract_area(width - 1, 0, 1, height), 1, n);
    const auto row = [&](const VImage& first, const VImage& middle, const VImage& last, int rows) {
        return repeated(first, margin, rows)
            .join(middle, VIPS_DIRECTION_HORIZONTAL)
            .join(repeated(last, margin, rows), VIPS_DIRECTION_HORIZONTAL);
    };
    return row(pixels.extract_area(0, 0, 1, 1), repeated(top, across, margin),
               pixels.extract_area(width - 1, 0, 1, 1), margin)
        .join(row(left, inner, right, down), VIPS_DIRECTION_VERTICAL)
        .join(row(pixels.extract_area(0, height - 1, 1, 1), repeated(bottom, across, margin),
                  pixels.extract_area(width - 1, height - 1, 1, 1), margin),
              VIPS_DIRECTION_VERTICAL);
}

/// The same blur in constant time per pixel: averaged over n × n blocks, blurred with the sigma
/// that is left once the block average and the bilinear enlargement have spread the picture
/// (their variances, (n² − 1) / 12 and n² / 6, add to the Gaussian's), then enlarged back.
VImage shrunkBlur(const VImage& pixels, double sigma) {
    const int width = pixels.width();
    const int height = pixels.height();
    const int factor =
        std::max(2, std::min(static_cast<int>(sigma / kShrunkSigma), std::max(width, height)));
    const double n = factor;
    const double variance = sigma * sigma - (n * n - 1) / 12 - n * n / 6;
    const double shrunkSigma =
        std::min(std::sqrt(std::max(variance, 0.25)) / n, kLargestShrunkSigma);
    const int margin = engine::toInt(std::ceil(3.5 * shrunkSigma) + 2);
    const VImage blurred = shrunkWithEdges(pixels, factor, margin)
                               .gaussblur(shrunkSigma, VImage::option()
                                                           ->set("precision", VIPS_PRECISION_FLOAT)
                                                           ->set("min_ampl", kMinimumAmplitude));
    // One block of the blurred margin is kept around the picture, so the enlargement
    // interpolates at the edges too. Block centres lie at n × i + (n − 1) / 2 of the picture.
    const double offset = (n - 1) / 2 - n;
    return blurred
        .extract_area(margin - 1, margin - 1, (width + factor - 1) / factor + 2,
                      (height + factor - 1) / factor + 2)
        .affine({n, 0, 0, n},
                VImage::option()
                    ->set("interpolate", vips::VInterpolate::new_from_name("bilinear"))
                    ->set("oarea", std::vector<int>{0, 0, width, height})
                    ->set("odx", offset)
                    ->set("ody", offset)
                    ->set("extend", VIPS_EXTEND_COPY));
}

}  // namespace

std::optional<Image> blur(const Image& image, double sigma) {
    if (std::isnan(sigma)) {
        return std::nullopt;
    }
    if (sigma <= 0) {
        return image;
    }
    return engine::guarded("blur", [&] {
        const engine::PixelBox box = engine::finiteBoxOf(image);
        const VImage pixels = engine::pixelsIn(image, box);
        const VImage blurred =
            sigma > kLargestExactSigma ? shrunkBlur(pixels, sigma) : exactBlur(pixels, sigma);
        return ImageInternals::make(blurred, box, image.extent());
    });
}

}  // namespace corvisto::CVHelper
