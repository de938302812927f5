/*
 * Maps image keys to existing regular files, through the single function resolve that both public
 * queries use.
 */
#include <system_error>

#include "common/FolderBounds.h"
#include "platform/ImageSource.h"

namespace corvisto {
namespace {

constexpr std::string_view kFileScheme = "file://";

}  // namespace

FolderImageSource::FolderImageSource(const std::filesystem::path& folder)
    : m_folder(std::filesystem::weakly_canonical(folder)) {}

std::optional<std::filesystem::path> FolderImageSource::resolve(const std::string& key) const {
    std::error_code error;
    if (key.starts_with(kFileScheme)) {
        std::filesystem::path path = key.substr(kFileScheme.size());
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
        return std::nullopt;
    }
    // An absolute right-hand side would replace m_folder in the join below, so it is refused here.
    if (key.empty() || key.find("://") != std::string::npos || key.front() == '/') {
        return std::nullopt;
    }
    // Resolves links and ".." first, so that both paths are compared in canonical form.
    auto path = std::filesystem::weakly_canonical(m_folder / key, error);
    if (error || !liesInside(m_folder, path) || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

bool FolderImageSource::hasEntry(const std::string& key) const {
    return resolve(key).has_value();
}

std::optional<std::filesystem::path> FolderImageSource::diskPath(const std::string& key) const {
    return resolve(key);
}

}  // namespace corvisto
