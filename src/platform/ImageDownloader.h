// Downloads catalogue images into the ImageCache: whole mockups at once (prefetch) and single
// thumbnails for the browser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/Bytes.h"
#include "common/Result.h"
#include "platform/HttpTransport.h"
#include "platform/ImageCache.h"

namespace corvisto {

enum class DownloadError : long {
    UnsupportedUrl = 1,  ///< not http or https (or a file in an allowed folder)
    HttpStatus = 2,      ///< the server answered with a status other than 200
    NotAnImage = 3,      ///< the bytes failed the image check
    Cancelled = 4,
    LocalFile = 5,  ///< a file URL could not be read
};

/// Decides whether bytes are a usable image. The default is a signature check
/// (looksLikeImage); a caller with a decoder may pass a stricter one.
using ImageCheck = std::function<bool(std::span<const std::uint8_t>)>;

struct DownloaderOptions {
    /// How many transfers run at once.
    std::size_t parallelTransfers = 4;
    /// Limits of one image transfer; maxBodyBytes defaults to settings::maxImageBytes().
    HttpLimits limits = defaultLimits();
    /// Folders whose files "file://" URLs may name, such as the user's own mockups; none by
    /// default, so that a catalogue from the network never reads the user's files.
    std::vector<std::filesystem::path> fileFolders;
    /// Checks downloaded bytes (unusable ones are never stored) and cached entries that lack
    /// their info or no longer have its length (an unusable one counts as missing and is
    /// fetched again). Entries stored with their info passed it then and are only sniffed.
    ImageCheck isUsable;

    static HttpLimits defaultLimits();
};

struct DownloadProgress {
    std::size_t done = 0;
    std::size_t total = 0;
};

struct PrefetchResult {
    std::size_t total = 0;
    /// Each URL that failed, with why.
    std::vector<std::pair<std::string, Error>> failures;
    bool cancelled = false;

    /// True only when every image is in the cache.
    bool succeeded() const { return !cancelled && failures.empty(); }
};

/// A started prefetch or image load. Its completion runs exactly once: after every URL is
/// done, or at once when cancelled.
class DownloadTask {
public:
    struct State;
    class Scheduler;

    DownloadTask(std::weak_ptr<Scheduler> scheduler, std::shared_ptr<State> state);

    /// Stops waiting for this task's URLs; transfers nobody else waits for are aborted. The
    /// completion then reports a cancellation (unless it had already run).
    void cancel();
    /// Blocks until the completion has returned. Never call it from the completion.
    void wait() const;

private:
    std::weak_ptr<Scheduler> m_scheduler;
    std::shared_ptr<State> m_state;
};

/// Fetches images over HTTP(S) into an ImageCache with a small pool of worker threads.
///
/// Each URL is fetched at most once at a time: requests for a URL already in flight (from
/// another prefetch or a thumbnail load) wait for that transfer. A URL whose cache entry is
/// present and usable is not fetched. Progress and completion callbacks run on the worker
/// threads, never under a lock, one at a time and in order for one task (progress counts
/// rise, the completion comes last). Destroying the downloader cancels every task; their
/// completions have run when the destructor returns.
class ImageDownloader {
public:
    ImageDownloader(std::shared_ptr<ImageCache> cache, std::shared_ptr<HttpTransport> transport,
                    DownloaderOptions options = {});
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    /// Brings every URL into the cache (duplicates count once). The completion comes after
    /// every downloaded image is stored, so the cache can be read at once.
    std::shared_ptr<DownloadTask> prefetch(std::vector<std::string> urls,
                                           std::function<void(PrefetchResult)> completion,
                                           std::function<void(DownloadProgress)> progress = {});

    /// The bytes of one image, from the cache or downloaded into it (thumbnails).
    std::shared_ptr<DownloadTask> loadImage(std::string url,
                                            std::function<void(Result<SharedBytes>)> completion);

    const std::shared_ptr<ImageCache>& cache() const { return m_cache; }

private:
    std::shared_ptr<ImageCache> m_cache;
    std::shared_ptr<DownloadTask::Scheduler> m_scheduler;
};

}  // namespace corvisto
