// The disk cache of downloaded images (plus a small memory part), keyed by URL or made-up key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/Bytes.h"
#include "common/Result.h"
#include "platform/ImageSource.h"

namespace corvisto {

/// What is known of an entry's bytes: their length when stored, and what the server said of
/// them, so that the entry can be checked cheaply and revalidated with the server.
struct EntryInfo {
    std::uint64_t length = 0;
    std::string etag;          ///< the server's ETag, empty when it sent none
    std::string lastModified;  ///< the server's Last-Modified, empty when it sent none

    friend bool operator==(const EntryInfo&, const EntryInfo&) = default;
};

/// Encoded image bytes stored under a text key (a catalogue file URL, or a made-up key such as
/// a colour variation's id).
///
/// Disk part: one file per entry in the folder given at construction, named by the SHA-256 of
/// the key (never the key itself), written to a temporary name and renamed into place. Entries
/// never expire; only clearDisk() removes them. Each entry's EntryInfo is a small JSON file of
/// the same name in the sibling folder "<folder>.info", written after the entry.
/// Memory part: the bytes of recently used entries, least recently used dropped first, up to a
/// cost limit in bytes; an entry larger than the limit is not kept (a limit of 1 keeps nothing).
///
/// Thread safety: every member may be called from any thread at once, and several processes may
/// share one folder: a reader sees no entry or a complete one. The memory part is guarded by
/// m_mutex; the disk part needs no lock because files are only ever replaced by rename.
class ImageCache final : public ImageSource {
public:
    static constexpr std::size_t kDefaultMemoryCostLimit = 32u << 20;

    explicit ImageCache(std::filesystem::path folder,
                        std::size_t memoryCostLimit = kDefaultMemoryCostLimit);

    /// The user's cache folder for images: $XDG_CACHE_HOME/corvisto/images or
    /// ~/.cache/corvisto/images.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return m_folder; }

    /// Whether an entry exists, in memory or on disk.
    bool hasEntry(const std::string& key) const override;
    /// The entry's file, or nothing when the entry is not on disk.
    std::optional<std::filesystem::path> diskPath(const std::string& key) const override;
    /// The entry's bytes from memory, else from disk (then kept in memory within the limit).
    std::optional<SharedBytes> bytes(const std::string& key) const;

    /// Stores bytes under the key, replacing an older entry, with their length and what the
    /// server said of them. On failure (a full disk, say) the older entry, if any, is left as it
    /// was and nothing partial is visible.
    [[nodiscard]] Result<void> store(const std::string& key, const SharedBytes& bytes,
                                     const EntryInfo& fromServer = {});
    /// The entry's info; nothing for an entry stored without (by an older version) or missing.
    std::optional<EntryInfo> info(const std::string& key) const;
    /// Records the info of an entry that is on disk already.
    [[nodiscard]] Result<void> storeInfo(const std::string& key, const EntryInfo& info);
    /// Removes one entry from both parts; removing a missing entry succeeds.
    [[nodiscard]] Result<void> remove(const std::string& key);

    /// Bytes taken on disk by entries (and by unfinished writes); 0 for a missing folder.
    [[nodiscard]] Result<std::uint64_t> diskSize() const;
    void clearMemory();
    /// Removes every entry from disk. Writes that are in progress in other threads or
    /// processes are not disturbed; their entries appear after the clear.
    [[nodiscard]] Result<void> clearDisk();

    void setMemoryCostLimit(std::size_t bytes);
    std::size_t memoryCost() const;

private:
    using Recency = std::list<std::pair<std::string, SharedBytes>>;

    std::filesystem::path entryPath(const std::string& key) const;
    std::filesystem::path infoPath(const std::string& key) const;
    void remember(const std::string& key, const SharedBytes& bytes) const;
    void forget(const std::string& key) const;
    // The two below expect m_mutex held.
    void forgetLocked(const std::string& key) const;
    void trimMemory() const;

    std::filesystem::path m_folder;
    std::filesystem::path m_infoFolder;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex: the memory part, most recently used first.
    mutable Recency m_recency;
    mutable std::unordered_map<std::string, Recency::iterator> m_memory;
    mutable std::size_t m_memoryCost = 0;
    std::size_t m_memoryCostLimit;  // guarded by m_mutex
};

}  // namespace corvisto
