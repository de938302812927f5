// Whether a path stays inside a folder once symbolic links and ".." are followed.
#pragma once

#include <filesystem>
#include <system_error>

namespace corvisto {

/// True when `path`, with its symbolic links and ".." resolved, names `folder` or something
/// under it (also resolved). A path that cannot be resolved is outside.
[[nodiscard]] inline bool liesInside(const std::filesystem::path& folder,
                                     const std::filesystem::path& path) {
    std::error_code error;
    const auto realFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    const auto real = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    const auto relative = real.lexically_relative(realFolder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace corvisto
