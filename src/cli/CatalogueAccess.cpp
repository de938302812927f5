/*
 * Turns the name of a catalogue into its mockups and the place their images are read from. For a
 * service, the result carries an image cache together with a downloader that fills that same
 * cache; for a file, it carries the file's folder and a null downloader. When there is a
 * downloader, prefetchMockup is to be run for a mockup before its images are read, and it blocks
 * until the fetch has ended.
 */
#include "cli/CatalogueAccess.h"

#include <unistd.h>

#include <filesystem>
#include <future>

#include "catalogue/MockupDecoder.h"
#include "common/ReadFile.h"
#include "platform/CurlTransport.h"
#include "platform/ImageCache.h"
#include "render/CatalogueLoading.h"
#include "render/ImageDecoding.h"
#include "render/Prefetch.h"

namespace corvisto::cli {

bool isServiceUrl(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

Result<LoadedCatalogue> loadCatalogue(const std::string& catalogue) {
    if (isServiceUrl(catalogue)) {
        auto options = CatalogueClientOptions::defaults();
        options.baseUrl = catalogue;
        // get() blocks until the service's answer has arrived or failed, so callers see a plain
        // synchronous load.
        auto mockups = CVHelper::loadMockups("all", options).get();
        if (!mockups) {
            return tl::unexpected(mockups.error());
        }
        auto cache = std::make_shared<ImageCache>(ImageCache::defaultFolder());
        DownloaderOptions downloads;
        // Only pictures that decode to their last pixel enter the cache, as for `render`.
        downloads.isUsable = decodesCompletely;
        auto downloader = std::make_shared<ImageDownloader>(
            cache, std::make_shared<CurlTransport>(), std::move(downloads));
        return LoadedCatalogue{std::move(*mockups), cache, downloader};
    }
    const std::filesystem::path file = catalogue;
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    auto response = decodeMockupsResponse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!response) {
        // Kind, domain and code are passed on unchanged; only the message gains the file's name.
        return fail(
            response.error().kind, response.error().domain, response.error().code,
            "the catalogue " + file.string() + " does not decode: " + response.error().message);
    }
    // Relative image URLs name files beside the catalogue.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    // The path was made absolute first because a bare name such as "a.json" has an empty parent
    // path.
    return LoadedCatalogue{std::move(response->mockups),
                           std::make_shared<FolderImageSource>(folder), nullptr};
}

void prefetchMockup(const Mockup& mockup, ImageDownloader& downloader, std::ostream& err,
                    bool quiet) {
    const bool terminal = !quiet && isatty(STDERR_FILENO) == 1;
    DownloaderFetcher fetcher(downloader, [&err, terminal](DownloadProgress progress) {
        if (terminal) {
            err << "\rdownloading images " << progress.done << "/" << progress.total << std::flush;
        }
    });
    std::promise<bool> done;
    CVHelper::prefetchImages(mockup, fetcher, [&done](bool fetched) { done.set_value(fetched); });
    // Waits for the callback, so the locals captured by reference stay in scope until it has
    // reported.
    const bool fetched = done.get_future().get();
    if (terminal) {
        err << '\n';
    }
    // Missing images are only a warning: nothing is returned, and the caller carries on with what
    // the cache holds.
    if (!fetched && !quiet) {
        err << "warning: some images of the mockup could not be downloaded (" << mockup.id << ")\n";
    }
}

}  // namespace corvisto::cli
