// `corvisto cache` and `corvisto catalogue URL`, run in-process against a private cache folder
// and a loopback catalogue service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Command.h"
#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/ImageCache.h"
#include "platform/ScopedTestConditions.h"

namespace corvisto::cli {
namespace {

using nlohmann::json;

// Calls the command functions directly and gathers their exit code and the text of both streams in
// an Outcome. The cache test fills an ImageCache in the folder that the command finds through
// XDG_CACHE_HOME, then has the command measure and clear it. The catalogue test answers from a
// loopback server whose handler reads two local variables, so the test changes the reply between
// calls by assigning to them.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Takes a function pointer so that both commands can share it. The streams live only for this
// call, so their text is copied into the result.
Outcome run(int (*command)(const CommandContext&), std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = command(CommandContext{std::move(arguments), out, err});
    return {exitCode, out.str(), err.str()};
}

TEST(CacheCommand, PrintsTheDiskSizeAndClearsTheCache) {
    testing::TempDir dir;
    // Must come before the first command and before defaultFolder(), so that both work in the
    // temporary folder.
    testing::ScopedEnvironment cacheHome("XDG_CACHE_HOME", dir.path().string());
    EXPECT_EQ(run(runCacheCommand, {"size"}).out, "0\n") << "no cache folder yet";

    ImageCache cache(ImageCache::defaultFolder());
    // The two pictures have 1000 and 234 bytes, so the size printed below must be exactly 1234,
    // with no bookkeeping counted in. The sizes differ, so the total also shows which one is
    // absent if a picture is not counted.
    ASSERT_TRUE(cache.store("https://a.test/1.png", makeSharedBytes(ByteVector(1000, 1))));
    ASSERT_TRUE(cache.store("https://a.test/2.png", makeSharedBytes(ByteVector(234, 2))));
    const auto size = run(runCacheCommand, {"size"});
    EXPECT_EQ(size.exitCode, kExitSuccess);
    EXPECT_EQ(size.out, "1234\n");

    const auto clear = run(runCacheCommand, {"clear"});
    EXPECT_EQ(clear.exitCode, kExitSuccess);
    EXPECT_EQ(clear.out, "");
    // This cache object was made before the command cleared the folder, and it must not go on
    // offering a path to a file that has been removed.
    EXPECT_FALSE(cache.diskPath("https://a.test/1.png"));
    EXPECT_EQ(run(runCacheCommand, {"size"}).out, "0\n");

    // No word, an unknown word and one word too many: "size" is refused as well when anything
    // follows it.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"wipe"}, {"size", "x"}}) {
        const auto usage = run(runCacheCommand, arguments);
        EXPECT_EQ(usage.exitCode, kExitUsage);
        EXPECT_EQ(usage.err, "usage: corvisto cache size|clear\n");
    }
}

TEST(CatalogueCommand, ListsTheMockupsOfACatalogueService) {
    // The handler captures status and body by reference. They are declared before the server so
    // that they outlive it, and they are changed only between commands, when no request is being
    // answered.
    int status = 200;
    std::string body;
    testing::LoopbackServer server;
    server.routes().Post("/api/mockups", [&](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/json");
    });
    server.start();

    const json file = {{"name", "f"}, {"url", "http://images.test/f.png"}};
    const json layers = {{{"id", "frame"}, {"layerType", "FRAME"}, {"zIndex", 0}, {"file", file}},
                         {{"id", "s1"}, {"layerType", "SCREENSHOT"}, {"zIndex", 1}},
                         {{"id", "s2"}, {"layerType", "SCREENSHOT"}, {"zIndex", 2}}};
    // Two of the three layers are screenshots, which is the 2 in the listing. The tab in the title
    // must come out as a space, because tabs separate the columns.
    body = json{{"mockups",
                 {{{"title", "Two\tscreens"},
                   {"source", "test"},
                   {"tags", json::array()},
                   {"layers", layers},
                   {"thumbnail", file},
                   {"category", "multiple-devices"},
                   {"id", "m1"},
                   {"isTransparent", true},
                   {"reflectionPosition", 0},
                   {"colorVariations", json::array()}}}}}
               .dump();
    const auto listed = run(runCatalogueCommand, {server.url()});
    EXPECT_EQ(listed.exitCode, kExitSuccess) << listed.err;
    EXPECT_EQ(listed.out, "m1\tmultiple-devices\t2\tTwo screens\n");

    status = 503;
    body = "down for maintenance";
    // The added slash must not keep the request from reaching the same route. The reply's status
    // of 503 is reported as code 500, with the body as its message.
    const auto failed = run(runCatalogueCommand, {server.url() + "/"});
    EXPECT_EQ(failed.exitCode, kExitFailure);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "error: corvisto_domain 500: down for maintenance\n");

    const auto refused = run(runCatalogueCommand,
                             {"http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort())});
    EXPECT_EQ(refused.exitCode, kExitFailure);
    // Nothing listens on this port, so the connection fails before there is any reply. The wording
    // after the code is left open.
    EXPECT_EQ(refused.err.rfind("error: transport 7: ", 0), 0u) << refused.err;
}

}  // namespace
}  // namespace corvisto::cli
