/*
 * Collects the image URLs a mockup refers to, sets aside texts that cannot be URLs and passes the
 * rest to an ImageFetcher in one batch. The fetcher's single verdict is then joined with whether
 * any text was set aside. DownloaderFetcher adapts the image downloader to that interface,
 * reducing its result to one success flag.
 */
#include "render/Prefetch.h"

#include <algorithm>

#include "catalogue/MockupQueries.h"

namespace corvisto {

DownloaderFetcher::DownloaderFetcher(ImageDownloader& downloader,
                                     std::function<void(DownloadProgress)> progress)
    : m_downloader(downloader), m_progress(std::move(progress)) {}

void DownloaderFetcher::fetch(std::vector<std::string> urls, std::function<void(bool)> completion) {
    // The downloader keeps the task running; nobody here needs to cancel it.
    m_downloader.prefetch(
        std::move(urls),
        [completion = std::move(completion)](const PrefetchResult& result) {
            completion(result.succeeded());
        },
        m_progress);
}

namespace CVHelper {

std::vector<std::string> prefetchUrls(const Mockup& mockup) {
    std::vector<std::string> urls;
    for (const LayerPtr& layer : mockup.layers) {
        if (layer->file) {
            urls.push_back(layer->file->url);
        }
    }
    // A mask found among the layers adds its URL a second time; duplicates are left in the list.
    if (const LayerPtr mask = firstLayerOfType(mockup, layer_types::kMask); mask && mask->file) {
        urls.push_back(mask->file->url);
    }
    for (const ColorVariation& variation : mockup.colorVariations) {
        urls.push_back(variation.file.url);
    }
    urls.push_back(mockup.thumbnail.url);
    return urls;
}

bool isUrlText(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == '\x7f';
    });
}

void prefetchImages(const Mockup& mockup, ImageFetcher& fetcher,
                    std::function<void(bool)> completion) {
    std::vector<std::string> urls = prefetchUrls(mockup);
    const auto end = std::remove_if(urls.begin(), urls.end(),
                                    [](const std::string& url) { return !isUrlText(url); });
    // Taken before the erase, which invalidates `end`; equality means remove_if found nothing to
    // drop.
    const bool allUrls = end == urls.end();
    urls.erase(end, urls.end());
    // The fetcher is called even with an empty list, so completion depends on it alone.
    fetcher.fetch(std::move(urls), [allUrls, completion = std::move(completion)](bool fetched) {
        completion(allUrls && fetched);
    });
}

}  // namespace CVHelper

}  // namespace corvisto
