// Where the renderer finds the downloaded images of a catalogue: an entry per file URL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvisto {

/// Read-only view of stored catalogue images, keyed by the `url` of a catalogue `File`.
/// Implementations are safe for concurrent use from several threads.
class ImageSource {
public:
    virtual ~ImageSource() = default;

    /// Whether an entry is stored for the key.
    virtual bool hasEntry(const std::string& key) const = 0;
    /// The file holding the entry's bytes, or nothing when the entry is not on disk.
    virtual std::optional<std::filesystem::path> diskPath(const std::string& key) const = 0;
};

/// Images of a catalogue read from a local folder: "file://" URLs name files directly and
/// relative URLs resolve against the folder. Nothing outside the folder is reachable through a
/// relative URL.
class FolderImageSource final : public ImageSource {
public:
    explicit FolderImageSource(const std::filesystem::path& folder);

    bool hasEntry(const std::string& key) const override;
    std::optional<std::filesystem::path> diskPath(const std::string& key) const override;

private:
    std::optional<std::filesystem::path> resolve(const std::string& key) const;

    std::filesystem::path m_folder;
};

}  // namespace corvisto
