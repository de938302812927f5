// The product's and the tests' set-ups of the platform pieces.
#include "ui_support/AppServices.h"

#include <QThreadPool>
#include <iostream>

#include "frames/LocalCatalogue.h"
#include "platform/HttpTransport.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "platform/UserFolders.h"
#include "render/CatalogueLoading.h"
#include "render/ImageDecoding.h"
#include "ui_support/MainThread.h"

namespace corvisto {
namespace {

// Decoded thumbnails live in the scene graph; the cache's memory part would only duplicate them.
constexpr std::size_t kMemoryCostLimit = 1;

/// The service's mockups followed by the user's own; a damaged local catalogue costs only
/// the user's own mockups, with the reason on standard error.
Result<std::vector<Mockup>> withOwnFrames(Result<std::vector<Mockup>> service,
                                          const std::filesystem::path& ownFrames) {
    if (!service) {
        return service;
    }
    auto own = frames::LocalCatalogue(ownFrames).load();
    if (!own) {
        std::cerr << "could not read your own mockups: " << own.error().message << '\n';
        return service;
    }
    for (Mockup& mockup : frames::withFileUrls(std::move(*own), ownFrames)) {
        service->push_back(std::move(mockup));
    }
    return service;
}

// The load runs on a thread of its own and calls back there: neither the main thread nor Qt's
// global pool, which renders and makes thumbnails, waits for the network.
CatalogueLoad catalogueLoadFrom(std::string baseUrl, std::filesystem::path ownFrames) {
    auto thread = std::make_shared<QThreadPool>();
    thread->setMaxThreadCount(1);
    return [thread, baseUrl = std::move(baseUrl),
            ownFrames = std::move(ownFrames)](CatalogueCallback done) {
        auto options = CatalogueClientOptions::defaults();
        options.baseUrl = baseUrl;
        startOn(*thread, [options = std::move(options), ownFrames, done = std::move(done)] {
            done(withOwnFrames(CVHelper::fetchMockups("all", options), ownFrames));
        });
    };
}

AppServices makeServices(std::shared_ptr<Preferences> preferences,
                         std::shared_ptr<KeyValueStore> store,
                         const std::filesystem::path& cacheFolder, std::string catalogueBaseUrl,
                         std::filesystem::path recoveryFolder,
                         const std::filesystem::path& ownFrames) {
    auto cache = std::make_shared<ImageCache>(cacheFolder, kMemoryCostLimit);
    DownloaderOptions downloads;
    // Only pictures that decode to their last pixel enter the cache.
    downloads.isUsable = decodesCompletely;
    // The user's own mockups name their pictures by file URLs; nothing else may.
    downloads.fileFolders = {ownFrames};
    return AppServices{std::move(preferences),
                       std::move(store),
                       std::make_shared<ImageDownloader>(std::move(cache), defaultHttpTransport(),
                                                         std::move(downloads)),
                       catalogueLoadFrom(std::move(catalogueBaseUrl), ownFrames),
                       std::move(recoveryFolder),
                       ownFrames};
}

}  // namespace

AppServices AppServices::forUser(const std::string& catalogueBaseUrl) {
    return makeServices(std::make_shared<Preferences>(), std::make_shared<KeyValueStore>(),
                        ImageCache::defaultFolder(), catalogueBaseUrl,
                        userStateFolder() / "recovery", frames::LocalCatalogue::defaultFolder());
}

AppServices AppServices::inFolder(const std::filesystem::path& folder,
                                  const std::string& catalogueBaseUrl) {
    return makeServices(std::make_shared<Preferences>(folder / "preferences.json"),
                        std::make_shared<KeyValueStore>(folder / "store.json"), folder / "images",
                        catalogueBaseUrl, folder / "recovery", folder / "frames");
}

}  // namespace corvisto
