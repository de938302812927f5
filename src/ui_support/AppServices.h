// The platform pieces the screens work with, gathered so that tests can point them at
// temporary folders and a loopback catalogue server.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Result.h"

namespace corvisto {

class ImageDownloader;
class KeyValueStore;
class Preferences;

/// Receives the outcome of one catalogue load, on any thread.
using CatalogueCallback = std::function<void(Result<std::vector<Mockup>>)>;
/// Starts one catalogue load of every category and returns at once.
using CatalogueLoad = std::function<void(CatalogueCallback)>;

struct AppServices {
    std::shared_ptr<Preferences> preferences;
    /// Holds the favourites.
    std::shared_ptr<KeyValueStore> store;
    /// Thumbnails; its cache is the one the info screen measures and clears.
    std::shared_ptr<ImageDownloader> downloader;
    /// Loads the service's catalogue followed by the user's own mockups.
    CatalogueLoad loadCatalogue;
    /// Where editors keep recovery copies of unsaved work.
    std::filesystem::path recoveryFolder;
    /// The local catalogue of the user's own mockups (imported frames).
    std::filesystem::path ownFrames;

    /// The product's set-up: the user's folders, the catalogue service at `catalogueBaseUrl`
    /// and an image cache that keeps practically nothing in memory.
    static AppServices forUser(const std::string& catalogueBaseUrl);

    /// The same pieces under one folder (preferences, store, cache and own mockups inside it)
    /// against the catalogue service at `catalogueBaseUrl`.
    static AppServices inFolder(const std::filesystem::path& folder,
                                const std::string& catalogueBaseUrl);
};

}  // namespace corvisto
