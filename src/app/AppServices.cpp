// The product's and the tests' set-ups of the platform pieces.
#include "app/AppServices.h"

#include <QThreadPool>

#include "catalogue/MockupDecoder.h"
#include "platform/HttpTransport.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"

namespace corvisto {
namespace {

// Decoded thumbnails live in the scene graph; the cache's memory part would only duplicate them.
constexpr std::size_t kMemoryCostLimit = 1;

// Until the catalogue client of the platform layer is available, the app asks the service
// itself: one POST, any status but 200 or an undecodable answer is a failure.
CatalogueLoad catalogueLoadFrom(std::string baseUrl) {
    return [baseUrl = std::move(baseUrl)](CatalogueCallback done) {
        QThreadPool::globalInstance()->start([baseUrl, done = std::move(done)] {
            HttpRequest request;
            request.method = HttpRequest::Method::Post;
            request.url = baseUrl + "/api/mockups";
            request.headers = {{"Content-Type", "application/json"}};
            request.body = R"({"category":"all","platform":"linux"})";
            request.limits.maxBodyBytes = settings::maxCatalogueBytes();
            const auto response = defaultHttpTransport()->send(request);
            if (!response) {
                done(tl::unexpected(response.error()));
            } else if (response->status != 200) {
                done(fail(kCorvistoDomain, 500, response->body));
            } else {
                done(decodeMockupsResponse(response->body).map([](MockupsResponse decoded) {
                    return std::move(decoded.mockups);
                }));
            }
        });
    };
}

AppServices makeServices(std::shared_ptr<Preferences> preferences,
                         std::shared_ptr<KeyValueStore> store,
                         const std::filesystem::path& cacheFolder, std::string catalogueBaseUrl) {
    auto cache = std::make_shared<ImageCache>(cacheFolder, kMemoryCostLimit);
    return AppServices{std::move(preferences), std::move(store),
                       std::make_shared<ImageDownloader>(std::move(cache), defaultHttpTransport()),
                       catalogueLoadFrom(std::move(catalogueBaseUrl))};
}

}  // namespace

AppServices AppServices::forUser() {
    return makeServices(std::make_shared<Preferences>(), std::make_shared<KeyValueStore>(),
                        ImageCache::defaultFolder(), settings::catalogueBaseUrl());
}

AppServices AppServices::inFolder(const std::filesystem::path& folder,
                                  const std::string& catalogueBaseUrl) {
    return makeServices(std::make_shared<Preferences>(folder / "preferences.json"),
                        std::make_shared<KeyValueStore>(folder / "store.json"), folder / "images",
                        catalogueBaseUrl);
}

}  // namespace corvisto
