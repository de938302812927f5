// The prefetch: which URLs a mockup needs, and fetching them with the image downloader from a
// real loopback server, after which the mockup renders from the image cache.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/CurlTransport.h"
#include "platform/ImageCache.h"
#include "render/Prefetch.h"
#include "render/RenderTestSupport.h"
#include "render/Renderer.h"

namespace corvisto {
namespace {

// Whole vectors are compared, so both order and repeats count: the mask's name must appear twice,
// second and fifth, and a list with duplicates removed would fail.
TEST(PrefetchTest, ListsLayerFilesTheMaskAgainColourVariationsAndTheThumbnail) {
    const testing::FixtureFolder fixture;
    EXPECT_EQ(CVHelper::prefetchUrls(fixture.mockup()),
              (std::vector<std::string>{"fixture-phone-frame.png", "fixture-phone-mask.png",
                                        "fixture-phone-shadow.png", "fixture-phone-glare.png",
                                        "fixture-phone-mask.png", "fixture-phone-frame-red.png",
                                        "fixture-phone-thumbnail.png"}));
}

/// A fetcher that stores nothing: it records what it was asked and reports success.
class RecordingFetcher final : public ImageFetcher {
public:
    // The completion runs before this returns, with no thread involved, so a caller may look at
    // its result on the next line.
    void fetch(std::vector<std::string> urls, std::function<void(bool)> completion) override {
        requested = std::move(urls);
        completion(true);
    }

    std::vector<std::string> requested;
};

TEST(PrefetchTest, ATextThatIsNotAURLIsNotFetchedAndFailsThePrefetch) {
    Mockup mockup = testing::FixtureFolder().mockup();
    mockup.thumbnail.url = "not a url";
    RecordingFetcher fetcher;
    // Empty until the completion runs, which tells a prefetch that never reported from one that
    // reported failure.
    std::optional<bool> succeeded;

    CVHelper::prefetchImages(mockup, fetcher, [&](bool done) { succeeded = done; });

    // The fetcher itself reports true, so the false can only come from the rejected thumbnail
    // text.
    EXPECT_EQ(succeeded, false);
    // Seven entries are listed for this fixture; without the thumbnail six remain, the mask still
    // counted twice.
    EXPECT_EQ(fetcher.requested.size(), 6u);
    EXPECT_TRUE(CVHelper::isUrlText("https://example.com/a.png"));
    EXPECT_FALSE(CVHelper::isUrlText(""));
    EXPECT_FALSE(CVHelper::isUrlText("a\tb"));
}

/// A fixture mockup served over HTTP by a loopback server, and an image cache to fetch into.
class DownloadedMockupTest : public ::testing::Test {
protected:
    DownloadedMockupTest() {
        m_server.routes().set_mount_point("/", m_served.path().string());
        m_server.start();
        // The server is started first because its URL becomes the prefix of each image name in the
        // mockup written here.
        testing::FixtureOptions options;
        options.urlPrefix = m_server.url() + "/";
        m_mockup = testing::writeFixtureMockup(m_served.path(), options);
    }

    bool prefetch() {
        DownloaderFetcher fetcher(m_downloader);
        std::promise<bool> done;
        // The completion must run exactly once: a second call would make set_value throw, and
        // without a call the wait below would never end. That wait also keeps the locals captured
        // by reference alive until the result arrives.
        CVHelper::prefetchImages(m_mockup, fetcher, [&](bool fetched) { done.set_value(fetched); });
        return done.get_future().get();
    }

    // Members are destroyed in reverse order, so both folders outlive the server, cache and
    // downloader that use them. The cache must also stay above the downloader, which is built from
    // it.
    testing::TempDir m_served;
    testing::TempDir m_cacheFolder;
    testing::LoopbackServer m_server;
    Mockup m_mockup;
    std::shared_ptr<ImageCache> m_cache = std::make_shared<ImageCache>(m_cacheFolder.path());
    ImageDownloader m_downloader{m_cache, std::make_shared<CurlTransport>()};
};

TEST_F(DownloadedMockupTest, BringsEveryImageIntoTheCacheSoTheMockupRenders) {
    ASSERT_TRUE(prefetch());

    for (const std::string& url : CVHelper::prefetchUrls(m_mockup)) {
        EXPECT_TRUE(m_cache->diskPath(url).has_value()) << url;
    }
    testing::CapturedLog log;
    const auto raster = CVHelper::renderMockup(m_mockup, testing::showingQuadrants(m_mockup),
                                               *m_cache, {.log = &log.log()});
    ASSERT_TRUE(raster.has_value()) << log.diagnostics();
    EXPECT_EQ(raster->width(), 200);
}

TEST_F(DownloadedMockupTest, AFailedDownloadFailsThePrefetchButTheRestIsStored) {
    // The file goes after the mockup was written, so its URL is still listed and requested, but
    // the server has nothing to serve for it.
    std::filesystem::remove(m_served.path() / "fixture-phone-glare.png");

    EXPECT_FALSE(prefetch());
    EXPECT_TRUE(m_cache->hasEntry(m_server.url() + "/fixture-phone-frame.png"));
    EXPECT_FALSE(m_cache->hasEntry(m_server.url() + "/fixture-phone-glare.png"));
}

}  // namespace
}  // namespace corvisto
