// The gradient generator behind gradient backgrounds and the gradient editor's preview.
#pragma once

#include <optional>
#include <vector>

#include "common/Rgba.h"
#include "render/Image.h"

namespace corvisto::CVHelper {

/// A gradient of extent (0, 0, width, height) from the first and last of `colors` (straight
/// alpha, interpolated straight and premultiplied afterwards):
/// - type 1: first colour at the top to last colour at the bottom;
/// - type 2: first colour at the left to last colour at the right;
/// - type 3: radial about the centre, last colour within radius 50, first colour from radius
///   width / 2 outward, linear in the distance between.
/// One colour gives a flat image. Nothing for no colours, another type or a size that is not
/// positive.
std::optional<Image> generateGradient(const std::vector<Rgba>& colors, int type, double width,
                                      double height);

}  // namespace corvisto::CVHelper
