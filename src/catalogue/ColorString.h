// Hex colour texts: the catalogue's lenient forms ("#RRGGBB", "#RGB", "AARRGGBB") and the
// strict "#RRGGBBAA" of our own files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/Rgba.h"

namespace corvisto {

/// Reads a hex colour text leniently: non-alphanumerics are trimmed from both ends, the hex
/// digits at the start give the value and the trimmed length decides the layout (8: AARRGGBB,
/// 6: RRGGBB, 3: RGB). Any other length gives the fallback (1, 1, 0, 1) / 255. Never fails.
Rgba parseColorString(std::string_view text);

/// Reads "#RRGGBBAA" (or "#RRGGBB", opaque) strictly: nothing for any other text. This is the
/// form our own files use; catalogue colours go through parseColorString.
std::optional<Rgba> parseRgbaHex(std::string_view text);

/// "#RRGGBBAA" in capitals, each component rounded to 8 bits (out-of-range values clamped).
std::string formatRgbaHex(const Rgba& color);

}  // namespace corvisto
