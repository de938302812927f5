// The adjustment operation: colour controls, hue and a blur measured in frame pixels.
#pragma once

#include <optional>

#include "catalogue/Mockup.h"
#include "platform/ImageSource.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"

namespace corvisto::CVHelper {

/// The blur's standard deviation on an image `imageWidth` wide, for a blur given in pixels
/// of a frame image `frameWidth` wide: blur / frameWidth × imageWidth.
double blurSigma(double blur, double frameWidth, double imageWidth);

/// `image` with the colour controls (contrast, saturation, brightness), then the hue, then,
/// when `adjustments.blur` > 0, the clamped Gaussian blur of blurSigma() measured against the
/// width of the mockup's base frame image (the cached image of its first "FRAME" layer).
/// Nothing when a step fails, or when the blur needs the frame image and `source` cannot
/// provide it.
std::optional<Image> adjustImage(const Mockup& mockup, const ImageAdjustments& adjustments,
                                 const Image& image, const ImageSource& source);

}  // namespace corvisto::CVHelper
