/*
 * Runs an image through colour controls, hue and an optional blur, and stops at the first step
 * that gives nothing. The blur strength is given in frame pixels, so the frame picture is fetched
 * only when there is a blur to scale.
 */
#include "render/ImageAdjustment.h"

#include "catalogue/MockupQueries.h"
#include "render/Blur.h"
#include "render/CachedImage.h"
#include "render/ColorOperations.h"

namespace corvisto::CVHelper {

double blurSigma(double blur, double frameWidth, double imageWidth) {
    return blur / frameWidth * imageWidth;
}

std::optional<Image> adjustImage(const Mockup& mockup, const ImageAdjustments& adjustments,
                                 const Image& image, const ImageSource& source) {
    const auto controlled =
        colorControls(image, adjustments.brightness, adjustments.contrast, adjustments.saturation);
    auto turned = controlled ? hueAdjust(*controlled, adjustments.hue) : std::nullopt;
    // Written as a negation so that a NaN blur also counts as no blur.
    if (!turned || !(adjustments.blur > 0)) {
        return turned;
    }
    const LayerPtr frame = frameLayer(mockup);
    const auto frameImage =
        frame && frame->file ? cachedImage(source, frame->file->url) : std::nullopt;
    if (!frameImage) {
        return std::nullopt;
    }
    const auto blurred =
        blur(*turned, blurSigma(adjustments.blur, frameImage->width(), turned->width()));
    // However far the blur spreads, the result stays within the input's extent.
    return blurred ? std::optional(blurred->cropped(image.extent())) : std::nullopt;
}

}  // namespace corvisto::CVHelper
