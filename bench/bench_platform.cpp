// Platform figures: a cold prefetch of one mockup's files from a loopback server, and reading
// a generated 300-mockup catalogue (decoding alone, and the whole client call over loopback).
#include <benchmark/benchmark.h>

#include <future>
#include <random>

#include "catalogue/MockupDecoder.h"
#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "common/TestCatalogue.h"
#include "platform/CurlTransport.h"
#include "platform/ImageDownloader.h"
#include "render/CatalogueLoading.h"

namespace corvisto {
namespace {

// One prefetch moves 10 × 200,000 = 2,000,000 bytes.
constexpr int kFilesPerMockup = 10;
constexpr std::size_t kFileBytes = 200'000;
constexpr int kCatalogueMockups = 300;

/// Incompressible bytes behind a PNG signature: the downloader checks signatures only.
std::string pictureBytes(unsigned seed) {
    // The signature's 8 bytes count towards the size, so 199,992 random bytes follow and each file
    // is exactly kFileBytes long. The seed is the file's index, which makes the files differ from
    // each other but stay the same from run to run.
    std::string bytes = "\x89PNG\r\n\x1A\n";
    std::mt19937 random(seed);
    while (bytes.size() < kFileBytes) {
        bytes.push_back(static_cast<char>(random() & 0xFF));
    }
    return bytes;
}

void coldPrefetch(benchmark::State& state) {
    std::vector<std::string> files;
    for (int index = 0; index < kFilesPerMockup; ++index) {
        files.push_back(pictureBytes(static_cast<unsigned>(index)));
    }
    testing::LoopbackServer server;
    // The handler holds files by reference, so files is declared before the server and outlives
    // it. The captured digits are the index: /files/3.png returns files[3].
    server.routes().Get(
        R"(/files/(\d+)\.png)", [&](const httplib::Request& request, httplib::Response& response) {
            response.set_content(files.at(std::stoul(request.matches[1])), "image/png");
        });
    server.start();
    std::vector<std::string> urls;
    for (int index = 0; index < kFilesPerMockup; ++index) {
        urls.push_back(server.url() + "/files/" + std::to_string(index) + ".png");
    }
    // Declared before the cache and the downloader, so the folder is destroyed after them.
    testing::TempDir folder;
    auto cache = std::make_shared<ImageCache>(folder.path() / "images", 1);
    ImageDownloader downloader(cache, std::make_shared<CurlTransport>());
    for (auto _ : state) {
        // Emptying the cache is kept out of the timing, and it has to happen in each iteration, or
        // later ones would find their files on disk.
        state.PauseTiming();
        if (!cache->clearDisk()) {
            state.SkipWithError("cannot clear the cache");
        }
        state.ResumeTiming();
        // prefetch reports through a callback, so waiting on the future makes the timed span last
        // until the whole prefetch is done. A promise accepts one value only, hence a new one per
        // iteration; the callback refers to it, so it must live until the wait is over.
        std::promise<PrefetchResult> done;
        downloader.prefetch(urls, [&](PrefetchResult result) { done.set_value(result); });
        if (!done.get_future().get().succeeded()) {
            state.SkipWithError("prefetch failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * kFilesPerMockup *
                            static_cast<int64_t>(kFileBytes));
}
// The measuring thread mostly waits, so its CPU time would say little; wall-clock time covers the
// transfer.
BENCHMARK(coldPrefetch)->Unit(benchmark::kMillisecond)->UseRealTime();

void decodeCatalogue(benchmark::State& state) {
    const auto text = testing::testCatalogueJson(kCatalogueMockups);
    for (auto _ : state) {
        auto decoded = decodeMockupsResponse(text);
        // Decoding without an error is not enough: an answer with fewer than 300 mockups fails
        // too.
        if (!decoded || decoded->mockups.size() != kCatalogueMockups) {
            state.SkipWithError("decoding failed");
        }
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["catalogue_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(decodeCatalogue)->Unit(benchmark::kMillisecond);

void loadCatalogueOverLoopback(benchmark::State& state) {
    // The same text as in decodeCatalogue, so the two figures can be set side by side. The handler
    // refers to it, so it has to outlive the server.
    const auto text = testing::testCatalogueJson(kCatalogueMockups);
    testing::LoopbackServer server;
    server.routes().Post("/api/mockups", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(text, "application/json");
    });
    server.start();
    CatalogueClientOptions options;
    options.baseUrl = server.url();
    // One transport is made before the loop and shared by all iterations.
    options.transport = std::make_shared<CurlTransport>();
    for (auto _ : state) {
        // get() waits for the result, so the time covers the request, the answer and its decoding.
        auto mockups = CVHelper::loadMockups("all", options).get();
        if (!mockups || mockups->size() != kCatalogueMockups) {
            state.SkipWithError("loading failed");
        }
    }
}
BENCHMARK(loadCatalogueOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
