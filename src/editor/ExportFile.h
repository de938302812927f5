// Writing an exported composition: its file name, its private folder, its encoding.
#pragma once

#include <filesystem>
#include <string>

#include "common/Result.h"
#include "render/Raster.h"

namespace corvisto {

/// "mockup.png" for a transparent mockup (its alpha is kept), "mockup.jpg" otherwise.
std::string exportFileName(bool transparent);

/// The duration of an export as its usage signal reports it: two decimals, then " seconds".
std::string exportDurationText(double seconds);

/// The folder exports are written to: "corvisto-export" in $XDG_RUNTIME_DIR when that is set,
/// else "export" in the user's cache folder. Not created.
std::filesystem::path defaultExportFolder();

/// Makes `folder` (and its parents) when missing and checks that it is a real folder (not a
/// symbolic link) owned by this user and readable by no one else, narrowing its mode to 0700
/// when it is ours. Fails with a file error otherwise.
[[nodiscard]] Result<void> preparePrivateFolder(const std::filesystem::path& folder);

/// Encodes the raster (PNG at the raster's depth when `transparent`, JPEG otherwise) and
/// writes it atomically as exportFileName() in the private `folder`. The path written.
[[nodiscard]] Result<std::filesystem::path> writeExportFile(const Raster& raster, bool transparent,
                                                            const std::filesystem::path& folder);

}  // namespace corvisto
