// What the catalogue service is told about the machine: its model and its system version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvisto {

/// $SIMULATOR_MODEL_IDENTIFIER when set, else the machine field of uname (e.g. "x86_64")
/// with control characters stripped from both ends.
std::string deviceModel();

/// The distribution's VERSION_ID from os-release (e.g. "12"), else the kernel release.
std::string osVersion();

/// The VERSION_ID value of an os-release text, unquoted; nothing when absent or empty.
std::optional<std::string> versionIdOf(std::string_view osRelease);

}  // namespace corvisto
