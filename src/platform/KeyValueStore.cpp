/*
 * Wraps a JsonFileStore for lists of texts, turning an absent or mistyped list into an empty one
 * and passing write and reload errors on.
 */
#include "platform/KeyValueStore.h"

#include "platform/Settings.h"
#include "platform/UserFolders.h"

namespace corvisto {

std::filesystem::path KeyValueStore::defaultFile() {
    // Consulted only when the default path is computed; a store already constructed keeps its file
    // if the setting changes.
    if (const auto syncFolder = settings::syncFolder(); !syncFolder.empty()) {
        return std::filesystem::path(syncFolder) / "corvisto-store.json";
    }
    return userConfigFolder() / "store.json";
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : m_store(std::move(file)) {}

std::vector<std::string> KeyValueStore::textList(const std::string& key) const {
    return m_store.textList(key).value_or(std::vector<std::string>{});
}

Result<void> KeyValueStore::setTextList(const std::string& key,
                                        const std::vector<std::string>& texts) {
    return m_store.setTextList(key, texts);
}

Result<void> KeyValueStore::synchronize() {
    return m_store.reload();
}

}  // namespace corvisto
