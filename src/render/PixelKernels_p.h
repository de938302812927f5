// Private to src/render: per-pixel steps the engine runs as one libvips pass each. The same
// arithmetic written with libvips' own operations takes one pass (and one buffer per thread)
// per operation, and on this kind of machine fresh buffers cost more than the arithmetic.
#pragma once

#include <vips/vips8>

#include "render/Raster.h"

namespace corvisto::engine {

/// `top` over `bottom` (Porter-Duff source-over): top + bottom × (1 − alpha of top). Both are
/// working pixels (4-band float, premultiplied) of one size; the sum is exactly the one
/// libvips' arithmetic gives.
vips::VImage overPixels(const vips::VImage& top, const vips::VImage& bottom);

/// Working pixels weighted by the grey level of a mask of the same size (working pixels too):
/// the Rec. 709 luminance of its premultiplied colour, which is its colour over black, clamped
/// to 0...1.
vips::VImage maskedPixels(const vips::VImage& pixels, const vips::VImage& mask);

/// Working pixels with alpha clamped to 0...1 and colour to 0...alpha (after resampling
/// kernels that overshoot).
vips::VImage clampPremultiplied(const vips::VImage& working);

/// Straight 8-bit RGBA (4 bands) as working pixels.
vips::VImage workingFromStraight8(const vips::VImage& straight);

/// Working pixels as straight RGBA at the depth, tagged sRGB: colour divided by alpha (0 where
/// alpha is 0), scaled to the depth's range, rounded half up and clamped to it.
vips::VImage toStraight(const vips::VImage& working, ComponentDepth depth);

}  // namespace corvisto::engine
