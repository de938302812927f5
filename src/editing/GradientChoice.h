// The two colours and the shape the gradient editor edits, and how they come from and go back
// to the configuration's colour list.
#pragma once

#include <vector>

#include "common/Rgba.h"

namespace corvisto {

/// The gradient editor's values.
struct GradientChoice {
    Rgba color1 = standard_colors::kBlue;
    Rgba color2 = standard_colors::kGreen;
    /// 1 = top to bottom, 2 = left to right, 3 = radial.
    int type = 1;

    /// The first and the last colour of `colors` (the defaults stay for an empty list) and
    /// `type`.
    static GradientChoice fromColors(const std::vector<Rgba>& colors, int type);
    /// Exactly the two colours, first then second.
    std::vector<Rgba> colors() const { return {color1, color2}; }

    friend bool operator==(const GradientChoice&, const GradientChoice&) = default;
};

}  // namespace corvisto
