/*
 * Keeps pictures in a list ordered by last use, with a hash map from key to list node for lookup.
 * find() and insert() move entries to the front, and trimming removes them from the back until the
 * byte total fits the limit. List, map and byte total must change together under the mutex.
 */
#include "render/AssetCache.h"

#include <cmath>

namespace corvisto {

namespace {

// Fractions are cut off: 100.7 by 50 counts as 100 * 50 * 4 = 20000 bytes. Size-only entries count
// as 0.
std::size_t pixelBytes(const Image& image) {
    if (image.isEmpty() || image.isInfinite()) {
        return 0;
    }
    return static_cast<std::size_t>(std::trunc(image.width())) *
           static_cast<std::size_t>(std::trunc(image.height())) * 4;
}

}  // namespace

AssetCache::AssetCache(std::size_t byteLimit) : m_byteLimit(byteLimit) {}

std::optional<CachedAsset> AssetCache::find(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_index.find(key);
    if (found == m_index.end()) {
        ++m_stats.misses;
        return std::nullopt;
    }
    ++m_stats.hits;
    // Splicing relinks the node without copying it, so the iterator in m_index stays valid.
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    return found->second->asset;
}

void AssetCache::insert(const std::string& key, const CachedAsset& asset) {
    const std::size_t bytes = pixelBytes(asset.image);
    const std::lock_guard lock(m_mutex);
    // The old entry goes first, so it disappears even when its replacement is too large to keep.
    if (const auto old = m_index.find(key); old != m_index.end()) {
        m_stats.bytes -= old->second->bytes;
        m_recency.erase(old->second);
        m_index.erase(old);
    }
    if (bytes > m_byteLimit) {
        return;
    }
    m_recency.push_front(Entry{key, asset, bytes});
    m_index.emplace(key, m_recency.begin());
    m_stats.bytes += bytes;
    trimLocked();
}

void AssetCache::noteDecode() {
    const std::lock_guard lock(m_mutex);
    ++m_stats.decodes;
}

AssetCacheStats AssetCache::stats() const {
    const std::lock_guard lock(m_mutex);
    AssetCacheStats stats = m_stats;
    stats.entries = m_index.size();
    return stats;
}

std::size_t AssetCache::byteLimit() const {
    const std::lock_guard lock(m_mutex);
    return m_byteLimit;
}

void AssetCache::setByteLimit(std::size_t bytes) {
    const std::lock_guard lock(m_mutex);
    m_byteLimit = bytes;
    trimLocked();
}

void AssetCache::clear() {
    const std::lock_guard lock(m_mutex);
    m_recency.clear();
    m_index.clear();
    m_stats.bytes = 0;
}

void AssetCache::trimLocked() {
    while (m_stats.bytes > m_byteLimit && !m_recency.empty()) {
        const Entry& oldest = m_recency.back();
        m_stats.bytes -= oldest.bytes;
        // The index entry must go first, because oldest refers into the node that pop_back()
        // destroys.
        m_index.erase(oldest.key);
        m_recency.pop_back();
    }
}

}  // namespace corvisto
