// Bundled resources (placeholder pictures, the default logo, sample data), looked up by file name.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/Bytes.h"

namespace corvisto {

/// The folder holding the bundled resources: $CORVISTO_RESOURCES when set, else the data folder
/// of the prefix the program runs from (share/corvisto/resources beside its bin folder).
std::filesystem::path resourceDirectory();

/// The bytes of one bundled resource such as "wave1.jpg", or nothing when it is missing.
std::optional<SharedBytes> loadResource(std::string_view fileName);

}  // namespace corvisto
