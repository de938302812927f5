/*
 * Keeps encoded image bytes in two layers, a size-limited list in memory and one file per key on
 * disk. A lookup tries memory under the mutex, then reads the file without the lock and puts the
 * bytes into memory. A store removes the old info file, writes the entry, updates memory and
 * writes the new info last. List, map and cost total change together under the lock, and lookups
 * change them too, which is why the helpers for them are const and the fields mutable.
 */
#include "platform/ImageCache.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ContentHash.h"
#include "platform/UserFolders.h"

namespace corvisto {
namespace {

// A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
constexpr std::size_t kEntryNameLength = 64;
// A temporary file this old belongs to a write that will never finish (its process died).
constexpr auto kAbandonedAfter = std::chrono::minutes(10);

// Only lowercase digits match, so files of other origin in the folder are neither counted nor
// removed as entries.
bool isEntryName(const std::string& name) {
    return name.size() == kEntryNameLength &&
           name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A file whose time cannot be read counts as still in use, because its writer may just have
// renamed it. A file modified 11 minutes ago is abandoned, one modified 9 minutes ago is not.
bool isAbandoned(const std::filesystem::directory_entry& file) {
    std::error_code error;
    const auto modified = file.last_write_time(error);
    return !error && std::filesystem::file_time_type::clock::now() - modified > kAbandonedAfter;
}

/// Removes the entries of one folder (and temporary files of writes that died); the first
/// failure, if any, as an errno value and its path.
std::pair<int, std::filesystem::path> removeEntries(const std::filesystem::path& folder,
                                                    std::error_code& error) {
    // The value 0 stands for no failure. The loop goes on after a failed removal, so one stubborn
    // file does not keep the rest; `error` reports only trouble with listing the folder.
    std::pair<int, std::filesystem::path> firstFailure{0, {}};
    for (std::filesystem::directory_iterator file(folder, error), end; !error && file != end;
         file.increment(error)) {
        const auto name = file->path().filename().string();
        // A young temporary file may belong to a running write, whose rename would fail if the
        // file vanished.
        if (!isEntryName(name) && !(isTemporaryFileName(name) && isAbandoned(*file))) {
            continue;
        }
        std::error_code removeError;
        std::filesystem::remove(file->path(), removeError);
        if (removeError && firstFailure.first == 0) {
            firstFailure = {removeError.value(), file->path()};
        }
    }
    return firstFailure;
}

}  // namespace

// The folder "/c/images" gets the info folder "/c/images.info". That path is built from m_folder,
// so m_folder must stay declared before m_infoFolder.
ImageCache::ImageCache(std::filesystem::path folder, std::size_t memoryCostLimit)
    : m_folder(std::move(folder))
    , m_infoFolder(m_folder.parent_path() / (m_folder.filename().string() + ".info"))
    , m_memoryCostLimit(memoryCostLimit) {}

std::filesystem::path ImageCache::defaultFolder() {
    return userCacheFolder() / "images";
}

// Hashing turns a key of any length, slashes included, into one plain file name.
std::filesystem::path ImageCache::entryPath(const std::string& key) const {
    return m_folder / sha256Hex(key);
}

std::filesystem::path ImageCache::infoPath(const std::string& key) const {
    return m_infoFolder / sha256Hex(key);
}

bool ImageCache::hasEntry(const std::string& key) const {
    {
        // The lock ends before the disk is asked, so slow file access does not hold up other
        // threads.
        std::lock_guard lock(m_mutex);
        if (m_memory.contains(key)) {
            return true;
        }
    }
    return diskPath(key).has_value();
}

std::optional<std::filesystem::path> ImageCache::diskPath(const std::string& key) const {
    auto path = entryPath(key);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::optional<SharedBytes> ImageCache::bytes(const std::string& key) const {
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_memory.find(key); found != m_memory.end()) {
            // Splicing relinks the node without moving its contents, so the iterator kept in
            // m_memory stays valid.
            m_recency.splice(m_recency.begin(), m_recency, found->second);
            return found->second->second;
        }
    }
    std::ifstream file(entryPath(key), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    ByteVector contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    auto shared = makeSharedBytes(std::move(contents));
    remember(key, shared);
    return shared;
}

Result<void> ImageCache::store(const std::string& key, const SharedBytes& bytes,
                               const EntryInfo& fromServer) {
    if (!bytes) {
        return fail(ErrorKind::InvalidInput, kFileDomain, EINVAL, "no bytes to store for " + key);
    }
    // The old info goes first: an entry never has info that is not its own.
    std::error_code ignored;
    std::filesystem::remove(infoPath(key), ignored);
    // Entries are worth keeping but not worth a device flush each: a torn file after a power
    // cut fails the downloader's check and is fetched again.
    if (auto written = writeFileAtomically(entryPath(key), *bytes, SyncToDisk::No); !written) {
        return written;
    }
    // Memory changes only after the file is in place, so a failed write leaves the older bytes
    // there too.
    remember(key, bytes);
    EntryInfo info = fromServer;
    // The length comes from the bytes themselves, whatever the caller filled in.
    info.length = bytes->size();
    return storeInfo(key, info);
}

Result<void> ImageCache::storeInfo(const std::string& key, const EntryInfo& info) {
    const nlohmann::json document{
        {"length", info.length}, {"etag", info.etag}, {"lastModified", info.lastModified}};
    // Header text need not be valid UTF-8, and dump() would throw on it by default; the replace
    // handler substitutes the bad bytes.
    return writeFileAtomically(
        infoPath(key), document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        SyncToDisk::No);
}

std::optional<EntryInfo> ImageCache::info(const std::string& key) const {
    std::ifstream file(infoPath(key));
    if (!file) {
        return std::nullopt;
    }
    // With exceptions switched off, broken JSON gives a discarded value, which fails the object
    // test below.
    const auto document = nlohmann::json::parse(file, nullptr, false);
    if (!document.is_object() || !document.contains("length") ||
        !document["length"].is_number_unsigned()) {
        return std::nullopt;
    }
    const auto text = [&](const char* name) {
        const auto found = document.find(name);
        return found != document.end() && found->is_string() ? found->get<std::string>()
                                                             : std::string();
    };
    return EntryInfo{document["length"].get<std::uint64_t>(), text("etag"), text("lastModified")};
}

Result<void> ImageCache::remove(const std::string& key) {
    forget(key);
    const auto path = entryPath(key);
    std::error_code error;
    std::filesystem::remove(infoPath(key), error);
    // This call overwrites the result of the one before, so only a failure to remove the entry
    // itself is reported.
    std::filesystem::remove(path, error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot remove", path));
    }
    return {};
}

Result<std::uint64_t> ImageCache::diskSize() const {
    std::error_code error;
    std::uint64_t total = 0;
    // exists() returns false both for a missing folder and for a failed query; only `error` tells
    // them apart.
    if (!std::filesystem::exists(m_folder, error)) {
        return error ? Result<std::uint64_t>(
                           tl::unexpected(fileError(error.value(), "cannot read", m_folder)))
                     : total;
    }
    for (std::filesystem::directory_iterator file(m_folder, error), end; !error && file != end;
         file.increment(error)) {
        const auto name = file->path().filename().string();
        if (!isEntryName(name) && !isTemporaryFileName(name)) {
            continue;
        }
        std::error_code sizeError;
        const auto size = file->file_size(sizeError);
        total += sizeError ? 0 : size;  // a file removed meanwhile takes no space
    }
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot read", m_folder));
    }
    return total;
}

void ImageCache::clearMemory() {
    std::lock_guard lock(m_mutex);
    m_memory.clear();
    m_recency.clear();
    m_memoryCost = 0;
}

// The memory part is left alone, so hasEntry() and bytes() can still answer for entries held
// there.
Result<void> ImageCache::clearDisk() {
    std::error_code error;
    if (!std::filesystem::exists(m_folder, error)) {
        return {};
    }
    const auto [failure, failedPath] = removeEntries(m_folder, error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot read", m_folder));
    }
    if (failure != 0) {
        return tl::unexpected(fileError(failure, "cannot remove", failedPath));
    }
    // Info without its entry is never read; a folder that cannot be cleared does no harm.
    std::error_code ignored;
    removeEntries(m_infoFolder, ignored);
    return {};
}

void ImageCache::setMemoryCostLimit(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_memoryCostLimit = bytes;
    trimMemory();
}

std::size_t ImageCache::memoryCost() const {
    std::lock_guard lock(m_mutex);
    return m_memoryCost;
}

void ImageCache::remember(const std::string& key, const SharedBytes& bytes) const {
    std::lock_guard lock(m_mutex);
    // Dropping the old bytes first keeps them from being counted twice, and from staying behind
    // when the new ones are too large to keep.
    forgetLocked(key);
    if (bytes->size() > m_memoryCostLimit) {
        return;
    }
    m_recency.emplace_front(key, bytes);
    m_memory[key] = m_recency.begin();
    m_memoryCost += bytes->size();
    trimMemory();
}

void ImageCache::forget(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    forgetLocked(key);
}

void ImageCache::forgetLocked(const std::string& key) const {
    if (auto found = m_memory.find(key); found != m_memory.end()) {
        // The size is read through the list node, so the cost is lowered before the node goes; the
        // map entry goes last because it holds the iterator.
        m_memoryCost -= found->second->second->size();
        m_recency.erase(found->second);
        m_memory.erase(found);
    }
}

// With a limit of 100 and sizes 40, 50 and 30 from newest to oldest, the cost of 120 falls to 90
// by dropping the 30. The map entry is erased before pop_back() because its key is read from that
// node.
void ImageCache::trimMemory() const {
    while (m_memoryCost > m_memoryCostLimit && !m_recency.empty()) {
        m_memoryCost -= m_recency.back().second->size();
        m_memory.erase(m_recency.back().first);
        m_recency.pop_back();
    }
}

}  // namespace corvisto
