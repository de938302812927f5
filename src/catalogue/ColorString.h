// Hex colour texts of the catalogue ("#RRGGBB", "#RGB", "AARRGGBB") turned into colours.
#pragma once

#include <string_view>

#include "common/Rgba.h"

namespace corvisto {

/// Reads a hex colour text leniently: non-alphanumerics are trimmed from both ends, the hex
/// digits at the start give the value and the trimmed length decides the layout (8: AARRGGBB,
/// 6: RRGGBB, 3: RGB). Any other length gives the fallback (1, 1, 0, 1) / 255. Never fails.
Rgba parseColorString(std::string_view text);

}  // namespace corvisto
