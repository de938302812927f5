// Content hashes of bytes: what file names in the image cache and the batch manifest are made of.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvisto {

/// The SHA-256 digest of the bytes, as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view text);

}  // namespace corvisto
