// Colour operations: invert, colour controls, hue and opacity. They work on straight
// (un-premultiplied) sRGB-encoded values and clamp their results to 0...1.
#pragma once

#include <optional>

#include "render/Image.h"

namespace corvisto {

namespace Utils {

/// Each colour component c becomes 1 − c; alpha is unchanged.
std::optional<Image> colorInvert(const Image& image);

}  // namespace Utils

namespace CVHelper {

/// Per pixel, in this order: saturation c = L + (c − L) × saturation with L the Rec. 709
/// luminance; contrast c = (c − 0.5) × contrast + 0.5; brightness c = c + brightness.
/// Neutral values: brightness 0, contrast 1, saturation 1.
std::optional<Image> colorControls(const Image& image, double brightness, double contrast,
                                   double saturation);

/// The turn, in radians, of a hue setting in degrees: hue × 0.017444444444444446 − 3.14, so
/// that 180 is (almost exactly) no turn.
double hueAngle(double hue);

/// Every colour turned about the grey axis of the RGB cube by hueAngle(hue).
std::optional<Image> hueAdjust(const Image& image, double hue);

/// Alpha multiplied by `opacity`, clamped to 0...1; colour unchanged.
std::optional<Image> applyOpacity(const Image& image, double opacity);

}  // namespace CVHelper

}  // namespace corvisto
