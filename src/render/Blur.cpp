#include "render/Blur.h"

#include <cmath>

#include "render/ImageEngine_p.h"

namespace corvisto::CVHelper {

using vips::VImage;

namespace {

// Smallest kernel weight kept: the kernel reaches about 3.3 sigma.
constexpr double kMinimumAmplitude = 0.005;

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
        const int width = engine::toInt(box.width());
        const int height = engine::toInt(box.height());
        const int margin = engine::toInt(std::ceil(3.5 * sigma) + 1);
        const VImage blurred = engine::pixelsIn(image, box)
                                   .embed(margin, margin, width + 2 * margin, height + 2 * margin,
                                          VImage::option()->set("extend", VIPS_EXTEND_COPY))
                                   .gaussblur(sigma, VImage::option()
                                                         ->set("precision", VIPS_PRECISION_FLOAT)
                                                         ->set("min_ampl", kMinimumAmplitude))
                                   .extract_area(margin, margin, width, height);
        return ImageInternals::make(blurred, box, image.extent());
    });
}

}  // namespace corvisto::CVHelper
