// Local preferences of this user on this machine.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/Result.h"
#include "platform/JsonFileStore.h"

namespace corvisto {

/// "hasShownIntro", "launchCount", "useList" and "saveFolder", kept in one JSON file. Missing
/// values, values of the wrong type and unreadable files read as the defaults (false, 0, false,
/// empty). Every setter
/// writes the file at once. Safe for concurrent use.
class Preferences {
public:
    /// $XDG_CONFIG_HOME/corvisto/preferences.json, else ~/.config/corvisto/preferences.json.
    static std::filesystem::path defaultFile();

    explicit Preferences(std::filesystem::path file = defaultFile());

    bool hasShownIntro() const;
    [[nodiscard]] Result<void> setHasShownIntro(bool shown);
    std::int64_t launchCount() const;
    [[nodiscard]] Result<void> setLaunchCount(std::int64_t count);
    bool useList() const;
    [[nodiscard]] Result<void> setUseList(bool useList);
    /// The folder the user last saved an export to; empty when none was remembered.
    std::filesystem::path saveFolder() const;
    [[nodiscard]] Result<void> setSaveFolder(const std::filesystem::path& folder);

private:
    JsonFileStore m_store;
};

}  // namespace corvisto
