// A cheap first check of downloaded bytes: does the file start like a picture we can decode?
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace corvisto {

/// Bytes of a file's start that the checks below read.
inline constexpr std::size_t kImageSniffLength = 64;

/// Whether `start` (the first bytes of a file) carries the signature of PNG, JPEG, WebP or
/// HEIF (HEIC, AVIF). Says nothing about the rest of the file: decoding is the final judge.
bool looksLikeImage(std::span<const std::uint8_t> start);

/// The same check on the start of a file; false when it cannot be read.
bool looksLikeImageFile(const std::filesystem::path& path);

}  // namespace corvisto
