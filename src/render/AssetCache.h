// A bounded memory cache of decoded and resized pictures, so that a render after a small edit
// does not decode or resample them again.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/Geometry.h"
#include "render/Image.h"

namespace corvisto {

/// What the cache keeps under one key: a picture fixed in memory at 8 bits per component
/// (materialised, see CVHelper::materialize), or only the size of a picture (an empty image).
struct CachedAsset {
    Image image;
    SizeD size;
};

/// Counters of a cache since it was made.
struct AssetCacheStats {
    std::size_t hits = 0;
    std::size_t misses = 0;
    /// Pictures decoded by the cache's users (RenderAssets notes each one).
    std::size_t decodes = 0;
    std::size_t entries = 0;
    /// Pixel bytes held, 4 per pixel of every kept image.
    std::size_t bytes = 0;
};

/// Decoded and resized pictures keyed by their source and size: a key names where a picture
/// came from (a catalogue URL, or the content hash of a user's bytes) and everything done to
/// it (the target size, adjustments, the screen it was warped into).
///
/// Lifetime: an entry lives until it is the least recently used one and the byte limit needs
/// its room, or until clear(). Entries are shared immutable images, so an image handed out stays
/// valid after its entry is dropped. An entry larger than the limit is not kept.
///
/// Threading: every member may be called from any thread at once; m_mutex guards the entries
/// and the counters. Callers make missing pictures outside the lock, so two threads missing the
/// same key both make it and the later insert wins, which is harmless because both made the same
/// picture.
class AssetCache {
public:
    /// Enough for a preview's assets and an export's at the same time.
    static constexpr std::size_t kDefaultByteLimit = std::size_t{384} << 20;

    explicit AssetCache(std::size_t byteLimit = kDefaultByteLimit);
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    /// The entry under `key`, now the most recently used; counts a hit or a miss.
    std::optional<CachedAsset> find(const std::string& key);
    /// Keeps `asset` under `key` (replacing an older entry), then drops least recently used
    /// entries until the bytes fit the limit. The image must be fixed in memory: the cache
    /// counts 4 bytes per pixel of it.
    void insert(const std::string& key, const CachedAsset& asset);
    /// Counts one picture decoded on behalf of the cache's user.
    void noteDecode();

    AssetCacheStats stats() const;
    std::size_t byteLimit() const;
    void setByteLimit(std::size_t bytes);
    /// Drops every entry; the counters keep running.
    void clear();

private:
    struct Entry {
        std::string key;
        CachedAsset asset;
        std::size_t bytes = 0;
    };
    using Recency = std::list<Entry>;

    /// Drops least recently used entries until the bytes fit; expects m_mutex held.
    void trimLocked();

    mutable std::mutex m_mutex;
    // Guarded by m_mutex: the entries, most recently used first, their index and the counters.
    Recency m_recency;
    std::unordered_map<std::string, Recency::iterator> m_index;
    AssetCacheStats m_stats;
    std::size_t m_byteLimit;
};

}  // namespace corvisto
