// Small pictures the screens show (slot, background and gradient thumbnails), made on the thread
// pool once per key and kept, so that no edit redoes one and the main thread never makes one.
#pragma once

#include <QImage>
#include <QObject>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <utility>

#include "ui_support/MainThread.h"

namespace corvisto {

/// The thumbnails of up to `capacity` keys, least recently asked for dropped first. Main thread
/// only: find() starts the making on the pool, and `arrived` runs on the main thread when a
/// thumbnail is ready, unless `owner` (whose member this cache is) has gone by then.
template <typename Key>
class ThumbnailCache {
public:
    /// Computes one thumbnail on a pool thread from what it captured; a null image when it
    /// cannot be made (a null thumbnail is kept like any other).
    using Make = std::function<QImage()>;

    ThumbnailCache(QObject* owner, std::function<void()> arrived, std::size_t capacity = 32)
        : m_owner(owner), m_arrived(std::move(arrived)), m_capacity(capacity) {}

    /// The thumbnail of `key` once made. Before that nothing, and the first call for the key
    /// starts `make`.
    std::optional<QImage> find(const Key& key, Make make) {
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->key == key) {
                m_entries.splice(m_entries.begin(), m_entries, entry);
                return m_entries.front().image;
            }
        }
        m_entries.push_front({key, std::nullopt});
        if (m_entries.size() > m_capacity) {
            m_entries.pop_back();
        }
        start(key, std::move(make));
        return std::nullopt;
    }

private:
    struct Entry {
        Key key;
        std::optional<QImage> image;
    };

    void start(const Key& key, Make make) {
        runInBackground(m_owner, std::move(make), [this, key](QObject&, QImage image) {
            for (Entry& entry : m_entries) {
                if (entry.key == key) {
                    entry.image = std::move(image);
                    m_arrived();
                    return;
                }
            }
        });
    }

    QObject* m_owner;
    std::function<void()> m_arrived;
    std::size_t m_capacity;
    // Most recently asked for first; an entry without an image is being made.
    std::list<Entry> m_entries;
};

}  // namespace corvisto
