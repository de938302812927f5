// The product's default logo: a crow's head curled into a "C" around a small phone.
#pragma once

#include <vips/vips8>

namespace corvisto::art {

/// Draws the logo on a transparent square canvas of the given side.
vips::VImage drawGlyph(int side);

}  // namespace corvisto::art
