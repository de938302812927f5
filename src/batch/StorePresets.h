// The picture sizes the app stores ask for, read from the bundled data file or a plan.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/JsonReader.h"
#include "common/Result.h"

namespace corvisto::batch {

/// A picture size in whole pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// One named store size, with where the store states it.
struct StorePreset {
    std::string name;
    PixelSize size;
    std::string store;
    std::string device;
    /// The published rule the size comes from: its page's name and address.
    std::string rule;
};

/// Error code of a plan or preset file whose text is not acceptable.
inline constexpr long kInvalidPlanCode = 1;

/// The name of the bundled presets file in the resources folder.
inline constexpr const char* kStorePresetsFile = "store-presets.json";

/// Reads a list of presets: {"name", "width", "height"} with optional "store", "device", "rule".
/// Sizes must lie between 1 and 16384 pixels.
void readValue(const JsonReader& in, StorePreset& out);

/// The presets of a file {"presets": [...]}; a wrong type names the field.
[[nodiscard]] Result<std::vector<StorePreset>> readStorePresets(const std::filesystem::path& file);

/// "1290x2796" (or with "×") as a size; nothing for other text or sides outside 1...16384.
std::optional<PixelSize> parsePixelSize(std::string_view text);

/// The preset named `name`; a later entry of the same name wins (a plan overrides the bundle).
const StorePreset* findPreset(const std::vector<StorePreset>& presets, std::string_view name);

}  // namespace corvisto::batch
