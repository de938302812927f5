// Decoded catalogue pictures kept on disk at the sizes renders ask for, so that a render of a
// mockup seen before decodes and resizes none of its PNG files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "render/Image.h"

namespace corvisto {

/// Pictures fixed in memory (8-bit straight RGBA, as CVHelper::materialize makes them) stored in
/// libvips' own format, which is mapped into memory when read: reading one back costs a file
/// open, not a decode. Keys name the picture's source, its content and everything done to it
/// (RenderAssets makes them); a file is named by a hash of its key and holds the key, so a hash
/// collision reads as a miss.
///
/// Files are written under a temporary name and renamed into place, so that several processes
/// may share the folder. Entries never expire; clearing the folder is always safe. Failures to
/// read or write count as misses: the store only ever saves work.
class DecodedPictureStore {
public:
    explicit DecodedPictureStore(std::filesystem::path folder);

    /// The user's store: $XDG_CACHE_HOME/corvisto/decoded (or ~/.cache/corvisto/decoded), beside
    /// the downloaded originals.
    static std::filesystem::path defaultFolder();

    /// The picture stored under `key`, mapped from its file; nothing when there is none.
    std::optional<Image> find(const std::string& key) const;
    /// Stores a picture fixed in memory under `key`; other pictures are not stored.
    void store(const std::string& key, const Image& picture) const;

private:
    std::filesystem::path fileOf(const std::string& key) const;

    std::filesystem::path m_folder;
};

}  // namespace corvisto
