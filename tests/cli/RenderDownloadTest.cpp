// `corvisto render` against a loopback catalogue service whose pictures arrive damaged.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/RunCorvisto.h"
#include "common/LoopbackServer.h"
#include "common/ReadFile.h"
#include "common/TempDir.h"
#include "platform/ImageCache.h"
#include "platform/ScopedTestConditions.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto {
namespace {

using testing::Outcome;

/// The fixture phone served by a loopback service from a folder, its frame picture cut short
/// (without a Content-Length) while `damaged` is set; the image cache in a private folder.
class RenderDownloadTest : public ::testing::Test {
protected:
    // m_cacheHome is built from m_home, so m_home has to stay declared above it. The variable is
    // set before a render starts, and the child inherits it, so the program and cache() in this
    // process look in the same private folder.
    RenderDownloadTest() : m_cacheHome("XDG_CACHE_HOME", (m_home.path() / "cache").string()) {
        auto& routes = m_server.routes();
        // The handler reads m_catalogue when a request comes in, not when it is registered. That
        // lets the route exist before start() while the text is filled in afterwards.
        routes.Post("/api/mockups", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_catalogue, "application/json");
        });
        routes.Get(
            R"(/(.+\.png))", [this](const httplib::Request& request, httplib::Response& response) {
                // The captured group is the path without its leading slash: a request for
                // /fixture-phone-frame.png reads fixture-phone-frame.png from m_images.
                const auto bytes = readFileContents(m_images.path() / request.matches[1].str());
                if (!bytes) {
                    response.status = 404;
                    return;
                }
                std::string body(bytes->begin(), bytes->end());
                if (m_damaged && request.matches[1].str() == "fixture-phone-frame.png") {
                    body.resize(body.size() / 2);
                    // The chunked answer ends properly through sink.done(), so at the HTTP level
                    // it looks complete and carries no length to compare with. Only the picture's
                    // own bytes show that half is missing. The body is captured by value because
                    // the provider runs after this handler has returned.
                    response.set_chunked_content_provider("image/png",
                                                          [body](size_t, httplib::DataSink& sink) {
                                                              sink.write(body.data(), body.size());
                                                              sink.done();
                                                              return true;
                                                          });
                    return;
                }
                response.set_content(body, "image/png");
            });
        // The port is known only once the server has started, and the catalogue must contain
        // absolute picture URLs, so start() comes before the prefix is built and the catalogue
        // written.
        m_server.start();
        testing::FixtureOptions phone;
        phone.urlPrefix = m_server.url() + "/";
        m_catalogue = readText(testing::writeFixtureCatalogue(m_images.path(), {phone}));
        m_frameUrl = phone.urlPrefix + "fixture-phone-frame.png";
    }

    static std::string readText(const std::filesystem::path& file) {
        const auto bytes = readFileContents(file).value();
        return std::string(bytes.begin(), bytes.end());
    }

    Outcome render() {
        return testing::runCorvisto({"render", "--catalogue", m_server.url(), "--mockup",
                                     "fixture-phone", "-o", (m_home.path() / "out.png").string()},
                                    120);
    }

    ImageCache cache() const { return ImageCache(ImageCache::defaultFolder()); }

    testing::TempDir m_home;
    // Declared before m_server so that the folder is still there until the server's destructor has
    // stopped its threads.
    testing::TempDir m_images;
    testing::ScopedEnvironment m_cacheHome;
    testing::LoopbackServer m_server;
    std::string m_catalogue;
    std::string m_frameUrl;
    // Atomic because the test thread writes it while the server's threads read it.
    std::atomic<bool> m_damaged = false;
};

TEST_F(RenderDownloadTest, APictureCutShortIsNeverCachedAndTheNextRenderFetchesItWhole) {
    m_damaged = true;
    const Outcome damaged = render();
    EXPECT_NE(damaged.exitCode, 0) << damaged.out;
    EXPECT_NE(damaged.err.find("some images of the mockup could not be downloaded"),
              std::string::npos)
        << damaged.err;
    EXPECT_FALSE(cache().hasEntry(m_frameUrl));

    // Same URL and same cache folder as before; only the server's answer changes, so success here
    // shows that the failed run left nothing behind that blocks a fresh download.
    m_damaged = false;
    const Outcome healthy = render();
    EXPECT_EQ(healthy.exitCode, 0) << healthy.err;
    EXPECT_TRUE(cache().hasEntry(m_frameUrl));
}

TEST_F(RenderDownloadTest, ADamagedEntryOfAnOlderVersionIsDroppedAndDownloadedAgain) {
    ASSERT_EQ(render().exitCode, 0);
    // This is the baseline: the first render fetched the frame once, so a count of 2 later means
    // exactly one more download.
    EXPECT_EQ(m_server.requestCount("/fixture-phone-frame.png"), 1u);
    // As an older version left it: cut short, and without the info that records its length.
    const auto entry = *cache().diskPath(m_frameUrl);
    const auto whole = readFileContents(entry).value();
    // The info lives beside the cache folder, not in it: its path is the folder's own path with
    // ".info" appended.
    std::filesystem::remove_all(ImageCache::defaultFolder().string() + ".info");
    // The stream is a temporary, closed at the end of this statement, so the shortened file is
    // completely on disk before the next render starts.
    std::ofstream(entry, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size() / 2));

    const Outcome again = render();
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(m_server.requestCount("/fixture-phone-frame.png"), 2u);
    // Comparing the bytes, not just the entry's presence, shows that the half file was replaced by
    // the full picture.
    EXPECT_EQ(readFileContents(*cache().diskPath(m_frameUrl)).value(), whole);
}

TEST_F(RenderDownloadTest, AnEntryDamagedInPlaceFailsTheRenderOnceThenIsDownloadedAgain) {
    ASSERT_EQ(render().exitCode, 0);
    // Same length, so the recorded info still matches: only decoding finds the damage.
    const auto entry = *cache().diskPath(m_frameUrl);
    auto bytes = readFileContents(entry).value();
    // Zeroes the second half except the last 12 bytes: in a 1000-byte file, bytes 500 to 987
    // change and the size stays 1000. The file needs at least 23 bytes, or the range would run
    // backwards.
    std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2), bytes.end() - 12, 0);
    std::ofstream(entry, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const Outcome again = render();
    // One run has to do it all: notice the damage, say so on standard error, fetch the picture
    // again and still exit with 0.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("damaged pictures were dropped from the cache"), std::string::npos)
        << again.err;
    EXPECT_EQ(m_server.requestCount("/fixture-phone-frame.png"), 2u);
}

}  // namespace
}  // namespace corvisto
