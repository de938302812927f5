// Files are replaced whole: written under a temporary name in the same folder, then renamed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace corvisto {

/// Whether a write waits until the bytes are on the storage device.
enum class SyncToDisk { No, Yes };

/// Writes `bytes` to a temporary file beside `target` and renames it into place, creating
/// parent folders. Readers, in this process or another, see the old file or the complete new
/// one, never a part. On failure `target` is unchanged and no temporary file is left. New files
/// are readable by the owner only.
[[nodiscard]] Result<void> writeFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes,
                                               SyncToDisk sync);
[[nodiscard]] Result<void> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view text, SyncToDisk sync);

/// Writes a file the user named for output, the way other tools do, and atomically as above: a
/// symbolic link is followed and the file it leads to is replaced (the link stays); a file
/// that exists keeps its permission bits, a new one gets 0666 less the process's umask.
[[nodiscard]] Result<void> writeOutputFile(const std::filesystem::path& target,
                                           std::span<const std::uint8_t> bytes);

/// Whether a file name is one of the temporary names the writes above use.
bool isTemporaryFileName(std::string_view fileName);

/// A file-domain error for `errnoValue`, naming what failed and on which path.
Error fileError(int errnoValue, std::string_view action, const std::filesystem::path& path);

}  // namespace corvisto
