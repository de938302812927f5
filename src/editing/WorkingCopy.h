// The adjustments sheet works on a copy of the picture whose longer side is 700 pixels; its
// blur is measured in pixels of that copy while the configuration keeps source pixels.
#pragma once

#include <optional>

#include "common/Geometry.h"

namespace corvisto::WorkingCopy {

/// The longer side of the working copy, in pixels.
inline constexpr double kRenderSize = 700;

/// The size the source is brought to: both sides scaled by kRenderSize / longer side, each
/// rounded with halves away from zero (small pictures are enlarged). Nothing when the longer
/// side already is kRenderSize, or the source has no area.
std::optional<SizeD> size(SizeD source);

/// A blur in source pixels as pixels of a copy `copyWidth` wide.
double blurInCopy(double blur, double sourceWidth, double copyWidth);

/// A blur in pixels of a copy `copyWidth` wide back in source pixels.
double blurInSource(double blur, double sourceWidth, double copyWidth);

}  // namespace corvisto::WorkingCopy
