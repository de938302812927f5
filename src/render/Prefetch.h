// The prefetch: every image a mockup needs brought into the image store before its first render.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"
#include "platform/ImageDownloader.h"

namespace corvisto {

/// Brings images into the store a render reads (ImageSource); the product's is the image
/// downloader, tests may use their own.
class ImageFetcher {
public:
    virtual ~ImageFetcher() = default;

    /// Starts bringing every URL into the store. `completion` runs exactly once, on any thread,
    /// after every fetched image is stored, with whether all of them are.
    virtual void fetch(std::vector<std::string> urls, std::function<void(bool)> completion) = 0;
};

/// The image downloader as an ImageFetcher. Holds a reference: the downloader must outlive
/// every fetch started through it.
class DownloaderFetcher final : public ImageFetcher {
public:
    /// `progress`, when given, hears how many of a fetch's images are done.
    explicit DownloaderFetcher(ImageDownloader& downloader,
                               std::function<void(DownloadProgress)> progress = {});

    void fetch(std::vector<std::string> urls, std::function<void(bool)> completion) override;

private:
    ImageDownloader& m_downloader;
    std::function<void(DownloadProgress)> m_progress;
};

namespace CVHelper {

/// The URL texts a mockup's render needs, in this order: the file of every layer that has
/// one, the file of the mask layer again, the file of every colour variation, the thumbnail.
std::vector<std::string> prefetchUrls(const Mockup& mockup);

/// Whether a URL text can name an image: not empty, no spaces or control characters.
bool isUrlText(const std::string& text);

/// Starts fetching every image of prefetchUrls(). `completion` runs once, on any thread, with
/// true when every image is stored, false when any fetch failed or a URL text is not a URL
/// (such texts are not fetched).
void prefetchImages(const Mockup& mockup, ImageFetcher& fetcher,
                    std::function<void(bool)> completion);

}  // namespace CVHelper

}  // namespace corvisto
