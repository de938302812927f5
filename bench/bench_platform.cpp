// Platform figures: a cold prefetch of one mockup's files from a loopback server, and reading
// a large generated catalogue (decoding alone, and the whole client call over loopback).
#include <benchmark/benchmark.h>

#include <future>
#include <nlohmann/json.hpp>
#include <random>

#include "catalogue/MockupDecoder.h"
#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/CurlTransport.h"
#include "platform/ImageDownloader.h"
#include "render/CatalogueLoading.h"

namespace corvisto {
namespace {

using nlohmann::json;

constexpr int kFilesPerMockup = 10;
constexpr std::size_t kFileBytes = 200'000;
constexpr int kCatalogueMockups = 300;

/// Incompressible bytes behind a PNG signature: the downloader checks signatures only.
std::string pictureBytes(unsigned seed) {
    std::string bytes = "\x89PNG\r\n\x1A\n";
    std::mt19937 random(seed);
    while (bytes.size() < kFileBytes) {
        bytes.push_back(static_cast<char>(random() & 0xFF));
    }
    return bytes;
}

/// A catalogue shaped like the real one: a frame, two screens, mask, shadow and glare layers,
/// three colour variations, tags and an author per mockup.
std::string generatedCatalogue(int count) {
    const auto file = [](const std::string& name) {
        return json{{"name", name}, {"url", "https://images.example.com/mockups/" + name}};
    };
    const auto point = [](const std::string& id, double x, double y) {
        return json{{"id", id}, {"x", x}, {"y", y}};
    };
    json mockups = json::array();
    for (int index = 0; index < count; ++index) {
        const std::string id = "mockup-" + std::to_string(index);
        json layers = json::array();
        layers.push_back({{"id", "frame"},
                          {"layerType", "FRAME"},
                          {"zIndex", 2},
                          {"file", file(id + "-frame.png")}});
        for (int screen = 0; screen < 2; ++screen) {
            const std::string screenId = "screen-" + std::to_string(screen);
            layers.push_back({{"id", screenId},
                              {"layerType", "SCREENSHOT"},
                              {"zIndex", 1},
                              {"cornerPositions",
                               {{"id", screenId + "-corners"},
                                {"tl", point("tl", 0.1, 0.1)},
                                {"tr", point("tr", 0.45, 0.12)},
                                {"br", point("br", 0.44, 0.9)},
                                {"bl", point("bl", 0.11, 0.88)}}}});
        }
        for (const char* type : {"MASK", "SHADOW", "GLARE"}) {
            layers.push_back({{"id", std::string(type)},
                              {"layerType", type},
                              {"zIndex", 3},
                              {"file", file(id + "-" + type + ".png")}});
        }
        json colors = json::array();
        for (const char* color : {"#1C1C1E", "#F5F5F7", "#5E5CE6"}) {
            colors.push_back(
                {{"color", color}, {"id", id + color}, {"file", file(id + color + ".png")}});
        }
        mockups.push_back(
            {{"title", "Device " + std::to_string(index)},
             {"source", "generated"},
             {"tags", {"iphone-14", "portrait", "generic"}},
             {"layers", layers},
             {"thumbnail", file(id + "-thumb.jpg")},
             {"author", {{"id", "a1"}, {"name", "Someone"}, {"url", "https://example.com"}}},
             {"category", "smartphone"},
             {"id", id},
             {"isTransparent", index % 2 == 0},
             {"reflectionPosition", 1790.5},
             {"colorVariations", colors}});
    }
    return json{{"mockups", mockups}}.dump();
}

void coldPrefetch(benchmark::State& state) {
    std::vector<std::string> files;
    for (int index = 0; index < kFilesPerMockup; ++index) {
        files.push_back(pictureBytes(static_cast<unsigned>(index)));
    }
    testing::LoopbackServer server;
    server.routes().Get(
        R"(/files/(\d+)\.png)", [&](const httplib::Request& request, httplib::Response& response) {
            response.set_content(files.at(std::stoul(request.matches[1])), "image/png");
        });
    server.start();
    std::vector<std::string> urls;
    for (int index = 0; index < kFilesPerMockup; ++index) {
        urls.push_back(server.url() + "/files/" + std::to_string(index) + ".png");
    }
    testing::TempDir folder;
    auto cache = std::make_shared<ImageCache>(folder.path() / "images", 1);
    ImageDownloader downloader(cache, std::make_shared<CurlTransport>());
    for (auto _ : state) {
        state.PauseTiming();
        if (!cache->clearDisk()) {
            state.SkipWithError("cannot clear the cache");
        }
        state.ResumeTiming();
        std::promise<PrefetchResult> done;
        downloader.prefetch(urls, [&](PrefetchResult result) { done.set_value(result); });
        if (!done.get_future().get().succeeded()) {
            state.SkipWithError("prefetch failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * kFilesPerMockup *
                            static_cast<int64_t>(kFileBytes));
}
BENCHMARK(coldPrefetch)->Unit(benchmark::kMillisecond)->UseRealTime();

void decodeCatalogue(benchmark::State& state) {
    const auto text = generatedCatalogue(kCatalogueMockups);
    for (auto _ : state) {
        auto decoded = decodeMockupsResponse(text);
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
    const auto text = generatedCatalogue(kCatalogueMockups);
    testing::LoopbackServer server;
    server.routes().Post("/api/mockups", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(text, "application/json");
    });
    server.start();
    auto options = CatalogueClientOptions::defaults();
    options.baseUrl = server.url();
    options.transport = std::make_shared<CurlTransport>();
    for (auto _ : state) {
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
