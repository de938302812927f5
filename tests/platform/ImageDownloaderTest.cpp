/*
 * Drives ImageDownloader with a real transport, a real cache folder and a loopback server whose
 * routes misbehave in set ways. A download runs from a URL through the cache lookup, the transfer
 * and the usability check to the stored entry, and the tests look at its end points: the
 * callback's result, the cache and the number of requests the server saw. The callbacks arrive
 * asynchronously, so the tests wait on promises, and the prefetch() helper turns one call into a
 * blocking one. Cancelling, destroying the downloader and reading file URLs are covered as well.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <mutex>

#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/CurlTransport.h"
#include "platform/ImageDownloader.h"
#include "platform/ImageSniff.h"
#include "platform/ScopedTestConditions.h"
#include "platform/TestImages.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kImageSize = 20'000;

// Seeds the bytes with the path, so the server and a test work out the same image without sharing
// state, and mixed-up answers show as different bytes. std::hash need only be stable within one
// run, which is enough because both sides live in this process.
std::string imageFor(const std::string& path) {
    return testing::pngLikeBytes(kImageSize, static_cast<unsigned>(std::hash<std::string>{}(path)));
}

class ImageDownloaderTest : public ::testing::Test {
protected:
    // Routes are complete before the server starts, so no request can meet a half-filled table.
    void SetUp() override {
        auto& routes = server.routes();
        routes.Get(R"(/img/.*)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(imageFor(request.path), "image/png");
        });
        routes.Get(R"(/slow/.*)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const int now = ++m_concurrent;
                       // Raises the recorded maximum without a lock. A failed exchange reloads
                       // seen with the current maximum, so the loop ends when this thread has
                       // stored its count or another has stored one at least as high. With now at
                       // 3 and a maximum of 2, it stores 3.
                       for (int seen = m_mostConcurrent;
                            now > seen && !m_mostConcurrent.compare_exchange_weak(seen, now);) {
                       }
                       // Holding the request for 100 ms gives parallel transfers time to overlap.
                       // The counter goes down before the answer is set, so it covers just this
                       // wait.
                       std::this_thread::sleep_for(100ms);
                       --m_concurrent;
                       response.set_content(imageFor(request.path), "image/png");
                   });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
        routes.Get("/error", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("broken", "text/plain");
        });
        routes.Get("/text", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello, not a picture", "text/plain");
        });
        // Declares 20,000 bytes, sends 5000 and then gives up. The client can tell from the
        // declared length that the body is incomplete.
        routes.Get("/truncated", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(kImageSize, "image/png",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0) {
                                                  return false;  // drop the connection
                                              }
                                              const auto start = imageFor("/t").substr(0, 5000);
                                              sink.write(start.data(), start.size());
                                              return true;
                                          });
        });
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            server.stallUntilStopped(30s);
            response.set_content(imageFor("/stall"), "image/png");
        });
        // Ends early without a Content-Length, so the transport sees a complete answer.
        routes.Get("/cut", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("image/png", [](size_t, httplib::DataSink& sink) {
                // The 5000 bytes begin like a real image, so neither the transport nor a look at
                // the first bytes finds the cut.
                const auto start = imageFor("/cut").substr(0, 5000);
                sink.write(start.data(), start.size());
                sink.done();
                return true;
            });
        });
        routes.Get("/tagged", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("ETag", "\"v1\"");
            response.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
            response.set_content(imageFor("/tagged"), "image/png");
        });
        server.start();
    }

    std::string url(const std::string& path) const { return server.url() + path; }

    // Short limits for a local server. Tests that need a transfer to hang set totalTimeout to 0,
    // which switches that limit off.
    DownloaderOptions options() const {
        DownloaderOptions options;
        options.limits.connectTimeout = 2s;
        options.limits.totalTimeout = 5s;
        return options;
    }

    // Each downloader shares the fixture's cache and transport, so a second one finds what the
    // first has stored.
    std::unique_ptr<ImageDownloader> downloader(DownloaderOptions chosen) {
        return std::make_unique<ImageDownloader>(cache, transport, std::move(chosen));
    }

    // Waits for the completion callback. The promise lives on this stack and is captured by
    // reference, which works because the function does not return before the callback has set it.
    // A second completion would make set_value throw.
    static PrefetchResult prefetch(ImageDownloader& downloader, std::vector<std::string> urls) {
        std::promise<PrefetchResult> done;
        downloader.prefetch(std::move(urls),
                            [&](PrefetchResult result) { done.set_value(result); });
        return done.get_future().get();
    }

    std::size_t filesInCache() const {
        // The error_code form yields the end iterator for a folder that does not exist yet, so the
        // count is then 0 and nothing is thrown. Temporary files are counted as well.
        std::error_code error;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(cache->folder(), error), {}));
    }

    testing::TempDir dir;
    testing::LoopbackServer server;
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>(dir.path() / "images", 1);
    std::shared_ptr<HttpTransport> transport = std::make_shared<CurlTransport>();
    std::atomic<int> m_concurrent = 0;
    std::atomic<int> m_mostConcurrent = 0;
};

TEST_F(ImageDownloaderTest, PrefetchStoresEachImageOnceBeforeItCompletes) {
    // Five URLs with /img/1 listed twice, so four downloads.
    const std::vector<std::string> urls = {url("/img/1"), url("/img/2"), url("/img/3"),
                                           url("/img/1"), url("/img/4")};
    auto fetcher = downloader(options());
    // Progress is reported from the downloader's side while this thread waits, so the list is
    // guarded.
    std::mutex mutex;
    std::vector<DownloadProgress> progress;
    std::promise<PrefetchResult> done;
    std::vector<bool> storedAtCompletion;
    fetcher->prefetch(
        urls,
        [&](PrefetchResult result) {
            // Looked up inside the callback, since a check after the wait would also pass if the
            // files were stored a moment too late. The vector is filled before set_value, so the
            // waiting thread sees it complete.
            for (const auto& each : urls) {
                storedAtCompletion.push_back(cache->diskPath(each).has_value());
            }
            done.set_value(result);
        },
        [&](DownloadProgress step) {
            std::lock_guard lock(mutex);
            progress.push_back(step);
        });
    const auto result = done.get_future().get();

    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.total, 4u) << "a URL listed twice counts once";
    EXPECT_EQ(storedAtCompletion, std::vector<bool>(urls.size(), true));
    ASSERT_EQ(progress.size(), 4u);
    // The steps arrive in order as 1, 2, 3 and 4 of 4, with no count skipped or repeated.
    for (std::size_t index = 0; index < progress.size(); ++index) {
        EXPECT_EQ(progress[index].done, index + 1);
        EXPECT_EQ(progress[index].total, 4u);
    }
    for (const char* path : {"/img/1", "/img/2", "/img/3", "/img/4"}) {
        EXPECT_EQ(server.requestCount(path), 1u) << path;
        ASSERT_TRUE(cache->bytes(url(path)));
        EXPECT_EQ(**cache->bytes(url(path)), testing::toBytes(imageFor(path)));
    }

    // The same list again is answered from the cache, so the request count stays at 1.
    EXPECT_TRUE(prefetch(*fetcher, urls).succeeded());
    EXPECT_EQ(server.requestCount("/img/1"), 1u) << "cached images are not fetched again";
    EXPECT_TRUE(prefetch(*fetcher, {}).succeeded()) << "nothing to fetch is a success";
}

TEST_F(ImageDownloaderTest, SeveralTransfersRunAtOnce) {
    std::vector<std::string> urls;
    for (int index = 0; index < 8; ++index) {
        urls.push_back(url("/slow/" + std::to_string(index)));
    }
    auto chosen = options();
    chosen.parallelTransfers = 4;
    EXPECT_TRUE(prefetch(*downloader(chosen), urls).succeeded());
    // Asks for more than one and not for exactly four, because how many requests overlap depends
    // on scheduling.
    EXPECT_GT(m_mostConcurrent.load(), 1);
}

TEST_F(ImageDownloaderTest, OneFailingUrlFailsThePrefetchAndKeepsTheOthers) {
    // The bad URL stands between two good ones, which shows that neither the finished nor the
    // waiting image is given up for it.
    const auto result =
        prefetch(*downloader(options()), {url("/img/1"), url("/missing"), url("/img/2")});
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.cancelled);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].first, url("/missing"));
    EXPECT_EQ(result.failures[0].second.domain, kDownloadDomain);
    // The code names the kind of failure, and the status itself is found in the message alone.
    EXPECT_EQ(result.failures[0].second.code, static_cast<long>(DownloadError::HttpStatus));
    EXPECT_NE(result.failures[0].second.message.find("404"), std::string::npos);
    EXPECT_TRUE(cache->diskPath(url("/img/1")));
    EXPECT_TRUE(cache->diskPath(url("/img/2")));
    EXPECT_FALSE(cache->hasEntry(url("/missing")));
}

// The domain tells who refused: the transport's own failures pass through with their curl codes,
// while bad statuses, content that is no image and unsupported URLs are the downloader's. The
// /text route answers 200, so just the check of the bytes can reject it.
TEST_F(ImageDownloaderTest, BadAnswersFailClearlyAndLeaveNothingInTheCache) {
    struct Case {
        std::string url;
        std::string domain;
        long code;
        ErrorKind kind;
    };
    const auto download = [](DownloadError code) { return static_cast<long>(code); };
    const Case cases[] = {
        {url("/missing"), kDownloadDomain, download(DownloadError::HttpStatus),
         ErrorKind::NotFound},
        {url("/error"), kDownloadDomain, download(DownloadError::HttpStatus), ErrorKind::Network},
        {url("/text"), kDownloadDomain, download(DownloadError::NotAnImage), ErrorKind::Decode},
        {url("/truncated"), kTransportDomain, CURLE_PARTIAL_FILE, ErrorKind::Network},
        {url("/stall"), kTransportDomain, CURLE_OPERATION_TIMEDOUT, ErrorKind::Network},
        {"http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/a.png",
         kTransportDomain, CURLE_COULDNT_CONNECT, ErrorKind::Network},
        {"ftp://127.0.0.1/a.png", kDownloadDomain, download(DownloadError::UnsupportedUrl),
         ErrorKind::InvalidInput},
        {"file:///etc/hostname", kDownloadDomain, download(DownloadError::UnsupportedUrl),
         ErrorKind::InvalidInput},
        {"/img/relative.png", kDownloadDomain, download(DownloadError::UnsupportedUrl),
         ErrorKind::InvalidInput},
    };
    auto chosen = options();
    // Much shorter than the 5 s total limit, so the /stall case ends quickly.
    chosen.limits.stallTimeout = 300ms;
    // One downloader serves the whole table, so a failure must not affect the URLs after it.
    auto fetcher = downloader(chosen);
    for (const auto& testCase : cases) {
        const auto result = prefetch(*fetcher, {testCase.url});
        ASSERT_EQ(result.failures.size(), 1u) << testCase.url;
        const auto& error = result.failures[0].second;
        EXPECT_EQ(error.domain, testCase.domain) << testCase.url << ": " << error.message;
        EXPECT_EQ(error.code, testCase.code) << testCase.url << ": " << error.message;
        EXPECT_EQ(error.kind, testCase.kind) << testCase.url << ": " << error.message;
        EXPECT_FALSE(cache->hasEntry(testCase.url)) << testCase.url;
    }
    // Counts files in the folder and not known keys, so a partly written file would be noticed
    // too.
    EXPECT_EQ(filesInCache(), 0u);
}

TEST_F(ImageDownloaderTest, AFullDiskFailsTheImageAndKeepsWhatWasStored) {
    auto fetcher = downloader(options());
    ASSERT_TRUE(prefetch(*fetcher, {url("/img/kept")}).succeeded());
    // Declared outside the block so that the file size limit ends before the result is examined.
    PrefetchResult result;
    {
        // The limit is 10,000 bytes for an image of 20,000. The helper blocks until completion, so
        // the write falls inside this block.
        testing::ScopedFileSizeLimit fullDisk(kImageSize / 2);
        result = prefetch(*fetcher, {url("/img/new")});
    }
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].second.domain, kFileDomain);
    EXPECT_EQ(result.failures[0].second.code, EFBIG);
    EXPECT_EQ(result.failures[0].second.kind, ErrorKind::TooLarge);
    EXPECT_FALSE(cache->hasEntry(url("/img/new")));
    EXPECT_TRUE(cache->diskPath(url("/img/kept")));
    // The one file is the image stored before the limit was set.
    EXPECT_EQ(filesInCache(), 1u) << "no temporary file is left behind";
}

TEST_F(ImageDownloaderTest, AnUnusableCacheEntryIsDownloadedAgain) {
    auto fetcher = downloader(options());
    const auto image = url("/img/frame");
    ASSERT_TRUE(prefetch(*fetcher, {image}).succeeded());
    // Leaves 7 bytes where the info records 20,000. The temporary stream closes at the end of the
    // statement, so the file is complete before the next prefetch looks at it.
    std::ofstream(*cache->diskPath(image), std::ios::binary | std::ios::trunc) << "garbage";

    EXPECT_TRUE(prefetch(*fetcher, {image}).succeeded());
    EXPECT_EQ(server.requestCount("/img/frame"), 2u);
    ASSERT_TRUE(cache->bytes(image));
    EXPECT_EQ(**cache->bytes(image), testing::toBytes(imageFor("/img/frame")));

    // The check is pluggable: a stricter judge refuses what the signature check accepts, in an
    // entry stored without its info (as older versions stored them).
    ASSERT_TRUE(cache->info(image));
    // The info sits in a sibling folder under the same file name as the image. Without removing
    // it, the matching length would be enough and the stricter check would not be asked.
    std::filesystem::remove(dir.path() / "images.info" / cache->diskPath(image)->filename());
    ASSERT_FALSE(cache->info(image));
    auto strict = options();
    // Refuses any bytes, so the cached copy is rejected and then the new download as well. The
    // result is an error, and the old entry is gone too.
    strict.isUsable = [](std::span<const std::uint8_t>) { return false; };
    const auto refused = prefetch(*downloader(strict), {image});
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures[0].second.code, static_cast<long>(DownloadError::NotAnImage));
    EXPECT_FALSE(cache->hasEntry(image));
}

TEST_F(ImageDownloaderTest, ABodyCutShortWithoutALengthIsNeverStored) {
    auto complete = options();
    // The /cut answer is complete to the transport and starts like an image, so it takes a check
    // that looks further than the signature. Here the size does it: 5000 is not 20,000.
    complete.isUsable = [](std::span<const std::uint8_t> bytes) {
        return bytes.size() == kImageSize;
    };
    const auto result = prefetch(*downloader(complete), {url("/cut")});
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].second.code, static_cast<long>(DownloadError::NotAnImage));
    EXPECT_FALSE(cache->hasEntry(url("/cut")));
}

TEST_F(ImageDownloaderTest, EntriesKeepWhatTheServerSaidAndOlderEntriesAreCheckedOnce) {
    // Atomic because the check may run on a thread of the downloader.
    std::atomic<int> checks = 0;
    auto counted = options();
    counted.isUsable = [&checks](std::span<const std::uint8_t> bytes) {
        ++checks;
        return looksLikeImage(bytes);
    };
    auto fetcher = downloader(counted);
    const auto image = url("/tagged");
    ASSERT_TRUE(prefetch(*fetcher, {image}).succeeded());
    // Both headers are kept word for word, including the quotes that belong to the ETag.
    EXPECT_EQ(cache->info(image),
              (EntryInfo{kImageSize, "\"v1\"", "Wed, 21 Oct 2015 07:28:00 GMT"}));
    EXPECT_EQ(checks, 1) << "the download is checked before it is stored";

    ASSERT_TRUE(prefetch(*fetcher, {image}).succeeded());
    EXPECT_EQ(checks, 1) << "an entry with its info is trusted while it keeps its length";

    // An entry of an older version has no info: checked in full once, then trusted.
    std::filesystem::remove_all(dir.path() / "images.info");
    ASSERT_TRUE(prefetch(*fetcher, {image}).succeeded());
    ASSERT_TRUE(prefetch(*fetcher, {image}).succeeded());
    // The first of the two prefetches runs the check and records the info again, so the second
    // needs just the length. That adds one check to the earlier one.
    EXPECT_EQ(checks, 2);
    // The older entry passed its check, so losing the info cost no new download.
    EXPECT_EQ(server.requestCount("/tagged"), 1u);
}

TEST_F(ImageDownloaderTest, TwoPrefetchesOfOneMockupShareTheTransfers) {
    std::vector<std::string> urls;
    for (int index = 0; index < 6; ++index) {
        // The slow route keeps each transfer open for at least 100 ms, so the second prefetch is
        // meant to meet transfers of the first that are still running.
        urls.push_back(url("/slow/shared" + std::to_string(index)));
    }
    auto fetcher = downloader(options());
    std::promise<PrefetchResult> first;
    std::promise<PrefetchResult> second;
    // Both prefetches are started before either is waited for. The promises are locals captured by
    // reference, and the waits below keep them alive until both callbacks have run.
    fetcher->prefetch(urls, [&](PrefetchResult result) { first.set_value(result); });
    fetcher->prefetch(urls, [&](PrefetchResult result) { second.set_value(result); });
    EXPECT_TRUE(first.get_future().get().succeeded());
    EXPECT_TRUE(second.get_future().get().succeeded());
    for (int index = 0; index < 6; ++index) {
        // Twelve wanted images and six requests: a URL already on its way is joined or found in
        // the cache, and both callers are told of success.
        EXPECT_EQ(server.requestCount("/slow/shared" + std::to_string(index)), 1u) << index;
    }
}

TEST_F(ImageDownloaderTest, CancellingCompletesAtOnceAndAbortsTheTransfer) {
    auto chosen = options();
    chosen.limits.totalTimeout = 0ms;  // only the cancellation can end the stalled transfer
    auto fetcher = downloader(chosen);
    std::promise<PrefetchResult> done;
    // The stalled URL keeps the prefetch from finishing by itself. The other one may or may not be
    // done when the cancel comes, so the test makes no claim about it.
    auto task = fetcher->prefetch({url("/stall"), url("/img/ok")},
                                  [&](PrefetchResult result) { done.set_value(result); });
    task->cancel();
    task->wait();
    const auto result = done.get_future().get();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.succeeded());
    task->cancel();  // a second cancel changes nothing

    // A later request for the same URL is not tied to the aborted transfer.
    auto fresh = std::make_shared<std::promise<Result<SharedBytes>>>();
    fetcher->loadImage(url("/img/ok"),
                       [fresh](Result<SharedBytes> bytes) { fresh->set_value(bytes); });
    EXPECT_TRUE(fresh->get_future().get());
}

// Destruction must finish the pending prefetch with its one callback before it returns, since the
// test reads the outcome right after reset() without waiting. Callbacks may therefore refer to
// locals that outlive the downloader.
TEST_F(ImageDownloaderTest, DestroyingTheDownloaderCancelsPendingWork) {
    auto chosen = options();
    chosen.limits.totalTimeout = 0ms;
    auto fetcher = downloader(chosen);
    std::atomic<int> completions = 0;
    PrefetchResult last;
    auto task = fetcher->prefetch({url("/stall")}, [&](PrefetchResult result) {
        // The result is written before the counter goes up, so a count of 1 means that it is
        // there.
        last = result;
        ++completions;
    });
    fetcher.reset();
    EXPECT_EQ(completions.load(), 1);
    EXPECT_TRUE(last.cancelled);
    task->cancel();  // the task may outlive its downloader
}

TEST_F(ImageDownloaderTest, FileUrlsAreReadOnlyInsideTheAllowedFolders) {
    // Both names contain a space. In the URLs the folder's space stays as it is and the file's is
    // written %20, so both spellings must lead to the file.
    const auto picture = dir.write("local catalogue/frame 1.png", imageFor("local"));
    const auto outside = dir.write("elsewhere/secret.png", imageFor("secret"));
    // A link inside the allowed folder to a picture outside it. A check of the path's text alone
    // would let it through.
    std::filesystem::create_symlink(outside, dir.path() / "local catalogue/link.png");
    const std::string folderUrl = "file://" + picture.parent_path().string();
    const std::string fileUrl = folderUrl + "/frame%201.png";
    // With no allowed folders, which is the default, a file URL is refused even though the picture
    // exists.
    const auto refused = prefetch(*downloader(options()), {fileUrl});
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures[0].second.code, static_cast<long>(DownloadError::UnsupportedUrl));

    auto allowed = options();
    allowed.fileFolders = {picture.parent_path()};
    auto fetcher = downloader(allowed);
    const auto read = prefetch(*fetcher, {fileUrl});
    // The at(0) would throw on an empty list, but gtest evaluates the message just when the
    // expectation fails.
    EXPECT_TRUE(read.succeeded()) << read.failures.at(0).second.message;
    ASSERT_TRUE(cache->bytes(fileUrl));
    EXPECT_EQ(**cache->bytes(fileUrl), testing::toBytes(imageFor("local")));

    // A missing file inside the folder is a read error, while leaving the folder makes the URL
    // itself unsupported. The ways out are a direct path, "..", the same dots written %2E%2E, and
    // the link; so the path has to be decoded and resolved before it is compared with the folder.
    const struct {
        std::string url;
        DownloadError error;
    } failing[] = {
        {folderUrl + "/missing.png", DownloadError::LocalFile},
        {"file://" + outside.string(), DownloadError::UnsupportedUrl},
        {folderUrl + "/../elsewhere/secret.png", DownloadError::UnsupportedUrl},
        {folderUrl + "/%2E%2E/elsewhere/secret.png", DownloadError::UnsupportedUrl},
        {folderUrl + "/link.png", DownloadError::UnsupportedUrl},
    };
    for (const auto& each : failing) {
        const auto result = prefetch(*fetcher, {each.url});
        ASSERT_EQ(result.failures.size(), 1u) << each.url;
        EXPECT_EQ(result.failures[0].second.code, static_cast<long>(each.error)) << each.url;
        // Asks for the bytes and not just the result, so a refused file must not have reached the
        // cache either.
        EXPECT_FALSE(cache->bytes(each.url)) << each.url;
    }
}

TEST_F(ImageDownloaderTest, SingleLoadsDeliverTheBytes) {
    auto fetcher = downloader(options());
    const auto load = [&](const std::string& path) {
        std::promise<Result<SharedBytes>> done;
        // Captures the local promise by reference, which holds because the next line waits for the
        // callback.
        fetcher->loadImage(url(path), [&](Result<SharedBytes> bytes) { done.set_value(bytes); });
        return done.get_future().get();
    };
    // The first round downloads and the second is served from the cache. Both must deliver equal
    // bytes, and the server sees one request.
    for (int round = 0; round < 2; ++round) {
        const auto thumbnail = load("/img/thumb");
        ASSERT_TRUE(thumbnail) << thumbnail.error().message;
        EXPECT_EQ(**thumbnail, testing::toBytes(imageFor("/img/thumb")));
    }
    EXPECT_EQ(server.requestCount("/img/thumb"), 1u);

    const auto missing = load("/missing");
    ASSERT_FALSE(missing);
    // A single load reports a bad status with the same code that a prefetch lists among its
    // failures.
    EXPECT_EQ(missing.error().code, static_cast<long>(DownloadError::HttpStatus));
}

}  // namespace
}  // namespace corvisto
