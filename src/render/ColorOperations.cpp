#include "render/ColorOperations.h"

#include <algorithm>
#include <cmath>

#include "render/ImageEngine_p.h"

namespace corvisto {

using vips::VImage;

namespace {

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A matrix whose entries and offset are all this close to the identity's moves no component
// by as much as a tenth of a 16-bit level, so applying it would change no pixel.
constexpr double kIdentityTolerance = 1e-7;

bool isIdentity(const std::array<double, 9>& matrix, double offset) {
    double deviation = std::abs(offset);
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        deviation += std::abs(matrix[i] - (i % 4 == 0 ? 1.0 : 0.0));
    }
    return deviation <= kIdentityTolerance;
}

/// The colour matrix with its rows mixed as c' = m × c plus the offset, on straight pixels.
std::optional<Image> applyColorMatrix(const char* name, const Image& image,
                                      const std::array<double, 9>& matrix, double offset) {
    // Default adjustments come here as (nearly) the identity; skipping it keeps the picture's
    // own 8-bit pixels instead of a float pass over all of them.
    if (isIdentity(matrix, offset)) {
        return image;
    }
    return engine::guarded(name, [&] {
        return engine::filterColors(image, [&](const VImage& straight) {
            return engine::recombine(straight, matrix, offset);
        });
    });
}

}  // namespace

namespace Utils {

std::optional<Image> colorInvert(const Image& image) {
    return applyColorMatrix("colour invert", image, {-1, 0, 0, 0, -1, 0, 0, 0, -1}, 1);
}

}  // namespace Utils

namespace CVHelper {

std::optional<Image> colorControls(const Image& image, double brightness, double contrast,
                                   double saturation) {
    if (!allFinite({brightness, contrast, saturation})) {
        return std::nullopt;
    }
    // Saturation mixes each component with the luminance; contrast scales about 0.5;
    // brightness adds. Together: contrast × S × c + 0.5 × (1 − contrast) + brightness.
    std::array<double, 9> matrix{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const double mix = (row == column ? saturation : 0) +
                               (1 - saturation) * engine::kLuminanceWeights[column];
            matrix[row * 3 + column] = contrast * mix;
        }
    }
    return applyColorMatrix("colour controls", image, matrix, 0.5 * (1 - contrast) + brightness);
}

double hueAngle(double hue) {
    return hue * 0.017444444444444446 - 3.14;
}

std::optional<Image> hueAdjust(const Image& image, double hue) {
    if (!std::isfinite(hue)) {
        return std::nullopt;
    }
    // Rodrigues' rotation about the unit grey axis (1, 1, 1) / √3.
    const double angle = hueAngle(hue);
    const double c = std::cos(angle);
    const double s = std::sin(angle) / std::sqrt(3.0);
    const double t = (1 - c) / 3;
    return applyColorMatrix("hue", image,
                            {c + t, t - s, t + s,  //
                             t + s, c + t, t - s,  //
                             t - s, t + s, c + t},
                            0);
}

std::optional<Image> applyOpacity(const Image& image, double opacity) {
    if (std::isnan(opacity)) {
        return std::nullopt;
    }
    const double factor = std::clamp(opacity, 0.0, 1.0);
    return engine::guarded("opacity", [&] {
        // Premultiplied pixels: scaling every band scales alpha and keeps the colour.
        engine::Premultiplied fill = ImageInternals::fill(image);
        for (double& band : fill) {
            band *= factor;
        }
        std::optional<VImage> raster = ImageInternals::raster(image);
        if (raster) {
            raster = *raster * factor;
        }
        return ImageInternals::make(raster, ImageInternals::rasterBox(image), image.extent(), fill);
    });
}

}  // namespace CVHelper

}  // namespace corvisto
