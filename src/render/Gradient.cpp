#include "render/Gradient.h"

#include <algorithm>
#include <cmath>

#include "render/ImageEngine_p.h"

namespace corvisto::CVHelper {

using vips::VImage;

namespace {

// The radial gradient's inner radius, in pixels, inside which it shows its inner colour.
constexpr double kInnerRadius = 50;

std::vector<double> straightOf(const Rgba& color) {
    return {std::clamp(color.red, 0.0, 1.0), std::clamp(color.green, 0.0, 1.0),
            std::clamp(color.blue, 0.0, 1.0), std::clamp(color.alpha, 0.0, 1.0)};
}

/// The position 0...1 along the gradient of every pixel centre, x right and y down.
VImage positions(int type, const VImage& x, const VImage& y, double width, double height) {
    switch (type) {
        case 1:
            return y / height;
        case 2:
            return x / width;
        default: {
            const VImage dx = x - width / 2;
            const VImage dy = y - height / 2;
            const VImage distance = (dx * dx + dy * dy).pow(0.5);
            const double span = std::max(width / 2 - kInnerRadius, 1e-9);
            return (distance - kInnerRadius) / span;
        }
    }
}

}  // namespace

std::optional<Image> generateGradient(const std::vector<Rgba>& colors, int type, double width,
                                      double height) {
    const RectD extent{0, 0, width, height};
    const engine::PixelBox box = engine::pixelBoxOf(extent);
    if (colors.empty() || type < 1 || type > 3 || !std::isfinite(width) || !std::isfinite(height) ||
        box.isEmpty()) {
        return std::nullopt;
    }
    return engine::guarded("gradient", [&] {
        // Linear gradients run from the first colour to the last; the radial one from the
        // last (inside) to the first (outside).
        const bool radial = type == 3;
        const std::vector<double> from = straightOf(radial ? colors.back() : colors.front());
        const std::vector<double> to = straightOf(radial ? colors.front() : colors.back());
        std::vector<double> difference(4);
        for (std::size_t band = 0; band < 4; ++band) {
            difference[band] = to[band] - from[band];
        }
        // A linear gradient changes along one axis only: one column (or row) of it is worked
        // out and repeated, instead of the same sums for every pixel.
        const int columns = engine::toInt(box.width());
        const int rows = engine::toInt(box.height());
        const int workedColumns = type == 1 ? 1 : columns;
        const int workedRows = type == 2 ? 1 : rows;
        const VImage centres = VImage::xyz(workedColumns, workedRows).cast(VIPS_FORMAT_FLOAT) + 0.5;
        const VImage t =
            engine::clamp(positions(type, centres[0], centres[1], width, height), 0, 1);
        const VImage worked =
            t.linear(difference, from).premultiply(VImage::option()->set("max_alpha", 1.0));
        return ImageInternals::make(worked.zoom(columns / workedColumns, rows / workedRows), box,
                                    extent);
    });
}

}  // namespace corvisto::CVHelper
