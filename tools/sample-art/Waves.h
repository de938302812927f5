// Abstract flowing colour waves: the placeholder screen pictures bundled with the product.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vips/vips8>

namespace corvisto::art {

/// The look of one wave picture: colours from the deepest to the lightest, and its seed.
struct WaveStyle {
    std::array<std::string_view, 5> colours;
    std::uint64_t seed = 0;
    /// How far the waves lean, in degrees (positive: rising to the right).
    double tilt = 0;
};

/// The bundled wave pictures, in file order (wave1, wave2, ...).
extern const std::array<WaveStyle, 5> kWaveStyles;

/// Draws one wave picture at the given size, with a fine grain against banding.
vips::VImage drawWaves(const WaveStyle& style, int width, int height);

}  // namespace corvisto::art
