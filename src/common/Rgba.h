// An sRGB colour with straight (un-premultiplied) alpha, components 0...1.
#pragma once

#include <cstddef>

namespace corvisto {

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// The standard colours that the configuration's defaults name.
namespace standard_colors {
inline constexpr Rgba kBlue{0.0, 122.0 / 255.0, 1.0, 1.0};
inline constexpr Rgba kGreen{52.0 / 255.0, 199.0 / 255.0, 89.0 / 255.0, 1.0};
inline constexpr Rgba kCyan{50.0 / 255.0, 173.0 / 255.0, 230.0 / 255.0, 1.0};
inline constexpr Rgba kRed{1.0, 59.0 / 255.0, 48.0 / 255.0, 1.0};
}  // namespace standard_colors

}  // namespace corvisto
