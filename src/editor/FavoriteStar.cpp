/*
 * Keeps a copy of the stored favourites list and answers from it whether this mockup is starred.
 * reload() must run before the first toggle(): the copy starts empty, and toggle() writes the
 * whole copy back.
 */
#include "editor/FavoriteStar.h"

#include <algorithm>
#include <iostream>

#include "catalogue/Browsing.h"
#include "platform/KeyValueStore.h"
#include "platform/Telemetry.h"

namespace corvisto {
namespace {

// Failures are logged only; the list in memory and the star keep their new state.
void reportStoreFailure(const Result<void>& written) {
    if (!written) {
        std::cerr << "could not store favourites: " << written.error().message << '\n';
    }
}

}  // namespace

// The mockup is held by reference, so it must outlive this object.
FavoriteStar::FavoriteStar(const Mockup& mockup, std::shared_ptr<KeyValueStore> store,
                           QObject* parent)
    : QObject(parent), m_mockup(mockup), m_store(std::move(store)) {}

bool FavoriteStar::isFavorite() const {
    return std::find(m_favorites.begin(), m_favorites.end(), m_mockup.id) != m_favorites.end();
}

void FavoriteStar::reload() {
    // Synchronizing comes before the read, so that the list is not taken from an outdated state.
    reportStoreFailure(m_store->synchronize());
    m_favorites = m_store->textList(KeyValueStore::kFavoritesKey);
    Q_EMIT favoritesChanged();
}

void FavoriteStar::toggle() {
    // Read before the list changes, because the event name depends on the earlier state.
    const bool wasFavorite = isFavorite();
    m_favorites = toggledFavorite(std::move(m_favorites), m_mockup.id);
    Q_EMIT favoritesChanged();
    Telemetry::send(wasFavorite ? "remove_mockup_to_favorites" : "add_mockup_to_favorites",
                    {{"mockupId", m_mockup.id}, {"title", m_mockup.title}});
    reportStoreFailure(m_store->setTextList(KeyValueStore::kFavoritesKey, m_favorites));
    reportStoreFailure(m_store->synchronize());
}

}  // namespace corvisto
