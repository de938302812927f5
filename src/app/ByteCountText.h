// Byte counts written for people, in the style file managers use.
#pragma once

#include <cstdint>
#include <string>

namespace corvisto {

/// A size in decimal units as file browsers show it: "Zero KB", "1 byte", "532 bytes",
/// "12 KB", "12.4 MB", "1.23 GB"; trailing zeros of the fraction are dropped.
std::string fileSizeText(std::uint64_t bytes);

}  // namespace corvisto
