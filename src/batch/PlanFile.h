// Plan files: a batch plan as JSON, read strictly. A wrong type or a missing key names the
// field ("outputs[1].caption.maxLines: expected an integer"), as composition files do.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "batch/Plan.h"
#include "common/Result.h"

namespace corvisto::batch {

/// Reads a plan from its JSON text; relative paths in it are relative to `folder`. Preset names
/// are looked up in `bundledPresets` followed by the plan's own "presets".
[[nodiscard]] Result<Plan> decodePlan(std::string_view jsonText,
                                      const std::filesystem::path& folder,
                                      std::vector<StorePreset> bundledPresets);

/// Reads a plan file.
[[nodiscard]] Result<Plan> readPlanFile(const std::filesystem::path& file,
                                        std::vector<StorePreset> bundledPresets);

/// Whether `name` can be one folder of the output: letters, digits, '.', '-', '_', '+', '@',
/// not empty and not starting with '.'.
bool isSafeName(std::string_view name);

}  // namespace corvisto::batch
