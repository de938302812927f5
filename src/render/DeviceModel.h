// The hardware model identifier the catalogue client reports.
#pragma once

#include <string>

namespace corvisto::Utils {

/// $SIMULATOR_MODEL_IDENTIFIER when set, else the machine field of uname(2) (for example
/// "x86_64") with control characters stripped from both ends.
std::string deviceModel();

}  // namespace corvisto::Utils
