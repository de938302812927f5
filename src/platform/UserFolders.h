// The per-user folders of the XDG base directory rules, each narrowed to our own subfolder.
#pragma once

#include <filesystem>

namespace corvisto {

/// $XDG_CACHE_HOME/corvisto, else ~/.cache/corvisto. Not created.
std::filesystem::path userCacheFolder();
/// $XDG_CONFIG_HOME/corvisto, else ~/.config/corvisto. Not created.
std::filesystem::path userConfigFolder();
/// $XDG_STATE_HOME/corvisto, else ~/.local/state/corvisto. Not created.
std::filesystem::path userStateFolder();
/// $XDG_DATA_HOME/corvisto, else ~/.local/share/corvisto. Not created.
std::filesystem::path userDataFolder();

}  // namespace corvisto
