// Caption files: one JSON file per language, keyed by screenshot name.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "common/Result.h"

namespace corvisto::batch {

/// The text of one store picture.
struct Caption {
    std::string title;
    /// Empty for none.
    std::string subtitle;

    friend bool operator==(const Caption&, const Caption&) = default;
};

/// Captions keyed by screenshot name.
using CaptionTable = std::map<std::string, Caption>;

/// Reads `{"01-home": "Caption", "02-list": {"caption": "...", "subtitle": "..."}}`. A wrong
/// type names the key.
[[nodiscard]] Result<CaptionTable> readCaptionFile(const std::filesystem::path& file);

}  // namespace corvisto::batch
