// The per-user key-value store that holds the favourites, optionally in a synchronised folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/JsonFileStore.h"

namespace corvisto {

/// Lists of texts under text keys ("favorites") in one JSON file. Local writes go to the file
/// at once; synchronize() picks up what another process, or a sync program bringing another
/// machine's copy, wrote to it. Safe for concurrent use.
class KeyValueStore {
public:
    static constexpr const char* kFavoritesKey = "favorites";

    /// "corvisto-store.json" in settings::syncFolder() when that is set, else
    /// $XDG_CONFIG_HOME/corvisto/store.json (or ~/.config/corvisto/store.json).
    static std::filesystem::path defaultFile();

    explicit KeyValueStore(std::filesystem::path file = defaultFile());

    const std::filesystem::path& file() const { return m_store.file(); }

    /// The list under the key; empty when absent, not an array, or holding anything but texts.
    std::vector<std::string> textList(const std::string& key) const;
    [[nodiscard]] Result<void> setTextList(const std::string& key,
                                           const std::vector<std::string>& texts);
    /// Reads the file again.
    [[nodiscard]] Result<void> synchronize();

private:
    JsonFileStore m_store;
};

}  // namespace corvisto
