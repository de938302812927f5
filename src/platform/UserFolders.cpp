/*
 * Works out per-user folders from environment variables, falling back to a place below the home
 * folder, and appends the application's subfolder. The result is computed anew on each call and
 * nothing is created on disk.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace corvisto {
namespace {

constexpr const char* kAppFolder = "corvisto";

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // Services started without HOME still have a password entry.
    std::vector<char> buffer(16384);
    // The entry's strings live in buffer, so pw_dir has to be turned into a path before this
    // function returns.
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        return found->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::filesystem::path baseFolder(const char* environmentName,
                                 const std::filesystem::path& belowHome) {
    // The rules say relative values are invalid and must be ignored.
    if (const char* value = std::getenv(environmentName); value && *value == '/') {
        return std::filesystem::path(value) / kAppFolder;
    }
    return homeFolder() / belowHome / kAppFolder;
}

}  // namespace

std::filesystem::path userCacheFolder() {
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path userConfigFolder() {
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path userStateFolder() {
    return baseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

std::filesystem::path userDataFolder() {
    return baseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

}  // namespace corvisto
