// Gaussian blur with edges clamped, so the border keeps its colour instead of fading out.
#pragma once

#include <optional>

#include "render/Image.h"

namespace corvisto::CVHelper {

/// The image's edge pixels extended outward without limit, blurred with a Gaussian of
/// standard deviation `sigma` pixels and cut back to the image's extent. A sigma of 0 or less
/// returns the image unchanged. Nothing for an infinite or empty image. Above a sigma of 10 the
/// blur runs on a copy shrunk by about sigma / 3 and enlarged again, so it costs about the same
/// for every sigma; it then matches the exact Gaussian to within a few 8-bit levels.
std::optional<Image> blur(const Image& image, double sigma);

}  // namespace corvisto::CVHelper
