#include "platform/ImageCache.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ContentHash.h"
#include "platform/UserFolders.h"

namespace corvisto {
namespace {

constexpr std::size_t kEntryNameLength = 64;
// A temporary file this old belongs to a write that will never finish (its process died).
constexpr auto kAbandonedAfter = std::chrono::minutes(10);

bool isEntryName(const std::string& name) {
    return name.size() == kEntryNameLength &&
           name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool isAbandoned(const std::filesystem::directory_entry& file) {
    std::error_code error;
    const auto modified = file.last_write_time(error);
    return !error && std::filesystem::file_time_type::clock::now() - modified > kAbandonedAfter;
}

}  // namespace

ImageCache::ImageCache(std::filesystem::path folder, std::size_t memoryCostLimit)
    : m_folder(std::move(folder)), m_memoryCostLimit(memoryCostLimit) {}

std::filesystem::path ImageCache::defaultFolder() {
    return userCacheFolder() / "images";
}

std::filesystem::path ImageCache::entryPath(const std::string& key) const {
    return m_folder / sha256Hex(key);
}

bool ImageCache::hasEntry(const std::string& key) const {
    {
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
            m_recency.splice(m_recency.begin(), m_recency, found->second);
            return found->second->second;
        }
    }
    std::ifstream file(entryPath(key), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    ByteVector contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    auto shared = makeSharedBytes(std::move(contents));
    remember(key, shared);
    return shared;
}

Result<void> ImageCache::store(const std::string& key, const SharedBytes& bytes) {
    if (!bytes) {
        return fail(kFileDomain, EINVAL, "no bytes to store for " + key);
    }
    // Entries are worth keeping but not worth a device flush each: a torn file after a power
    // cut fails the downloader's check and is fetched again.
    if (auto written = writeFileAtomically(entryPath(key), *bytes, SyncToDisk::No); !written) {
        return written;
    }
    remember(key, bytes);
    return {};
}

Result<void> ImageCache::remove(const std::string& key) {
    forget(key);
    const auto path = entryPath(key);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot remove", path));
    }
    return {};
}

Result<std::uint64_t> ImageCache::diskSize() const {
    std::error_code error;
    std::uint64_t total = 0;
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

Result<void> ImageCache::clearDisk() {
    std::error_code error;
    if (!std::filesystem::exists(m_folder, error)) {
        return {};
    }
    int firstFailure = 0;
    std::filesystem::path failedPath;
    for (std::filesystem::directory_iterator file(m_folder, error), end; !error && file != end;
         file.increment(error)) {
        const auto name = file->path().filename().string();
        if (!isEntryName(name) && !(isTemporaryFileName(name) && isAbandoned(*file))) {
            continue;
        }
        std::error_code removeError;
        std::filesystem::remove(file->path(), removeError);
        if (removeError && firstFailure == 0) {
            firstFailure = removeError.value();
            failedPath = file->path();
        }
    }
    if (error) {
        return tl::unexpected(fileError(error.value(), "cannot read", m_folder));
    }
    if (firstFailure != 0) {
        return tl::unexpected(fileError(firstFailure, "cannot remove", failedPath));
    }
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
        m_memoryCost -= found->second->second->size();
        m_recency.erase(found->second);
        m_memory.erase(found);
    }
}

void ImageCache::trimMemory() const {
    while (m_memoryCost > m_memoryCostLimit && !m_recency.empty()) {
        m_memoryCost -= m_recency.back().second->size();
        m_memory.erase(m_recency.back().first);
        m_recency.pop_back();
    }
}

}  // namespace corvisto
