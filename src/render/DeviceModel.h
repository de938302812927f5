// The hardware model identifier, grouped with the image utilities as the renderer's callers
// expect; the platform layer owns the lookup.
#pragma once

#include <string>

#include "platform/DeviceInfo.h"

namespace corvisto::Utils {

/// $SIMULATOR_MODEL_IDENTIFIER when set, else the machine field of uname(2) with control
/// characters stripped from both ends.
inline std::string deviceModel() {
    return corvisto::deviceModel();
}

}  // namespace corvisto::Utils
