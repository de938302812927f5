// How fast a catalogue answer decodes, and what a composition file costs to read and write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "catalogue/MockupDecoder.h"
#include "render/CompositionFile.h"

namespace corvisto {
namespace {

// A catalogue of `count` mockups shaped like the service's: a frame, a mask, a shadow, two
// screens with corners and three colour variants each.
std::string catalogueText(int count) {
    // All points share the id "p"; only the coordinates differ, as fractions between 0 and 1.
    const auto point = [](double x, double y) {
        return nlohmann::json{{"id", "p"}, {"x", x}, {"y", y}};
    };
    const auto file = [](const std::string& name) {
        return nlohmann::json{{"name", name}, {"url", "https://cdn.example/" + name}};
    };
    nlohmann::json mockups = nlohmann::json::array();
    for (int index = 0; index < count; ++index) {
        const std::string id = "mockup-" + std::to_string(index);
        // nlohmann reads a braced list as an object only when each element is a pair starting with
        // a string, and as an array otherwise. Here the outer braces give an array of three layers
        // and the inner ones give an object each. A stray or missing brace level changes the shape
        // without a compile error.
        nlohmann::json layers = {{{"id", id + "-frame"},
                                  {"layerType", "FRAME"},
                                  {"zIndex", 2},
                                  {"file", file(id + "-frame.png")}},
                                 {{"id", id + "-mask"},
                                  {"layerType", "MASK"},
                                  {"zIndex", 0},
                                  {"file", file(id + "-mask.png")}},
                                 {{"id", id + "-shadow"},
                                  {"layerType", "SHADOW"},
                                  {"zIndex", 1},
                                  {"file", file(id + "-shadow.png")}}};
        for (int screen = 0; screen < 2; ++screen) {
            // The screens get zIndex 3 and 4, above the frame at 2, so no two of the five layers
            // share a place. Both use the same corners, from 0.1 to 0.9 on each axis, listed
            // clockwise from the top left.
            layers.push_back({{"id", id + "-screen-" + std::to_string(screen)},
                              {"layerType", "SCREENSHOT"},
                              {"zIndex", 3 + screen},
                              {"cornerPositions",
                               {{"id", "c"},
                                {"tl", point(0.1, 0.1)},
                                {"tr", point(0.9, 0.1)},
                                {"br", point(0.9, 0.9)},
                                {"bl", point(0.1, 0.9)}}}});
        }
        nlohmann::json variations = nlohmann::json::array();
        // The colour serves as the variant's id and as part of its file name, for example
        // mockup-0#FF0000.png. These addresses are only decoded in this benchmark and never
        // fetched.
        for (const char* color : {"#FF0000", "#00FF00", "#0000FF"}) {
            variations.push_back(
                {{"color", color}, {"file", file(id + color + ".png")}, {"id", color}});
        }
        // With the thumbnail, each mockup carries seven file entries: three from layers, one
        // thumbnail and three variants. A count of 100 therefore gives 700 file entries and 500
        // layers to decode.
        mockups.push_back(
            {{"title", "Phone " + std::to_string(index)},
             {"source", "studio"},
             {"tags", {"iphone-14", "portrait", "transparent"}},
             {"layers", layers},
             {"thumbnail", file(id + "-thumb.png")},
             {"author", {{"id", "a"}, {"name", "Ann"}, {"url", "https://ann.example"}}},
             {"category", "smartphone"},
             {"id", id},
             {"isTransparent", true},
             {"reflectionPosition", 1800.5},
             {"colorVariations", variations}});
    }
    // dump() without an indent writes compact text, so the byte figures include no layout
    // whitespace.
    return nlohmann::json{{"mockups", mockups}}.dump();
}

void BM_DecodeCatalogue(benchmark::State& state) {
    // Generated once before the loop, so building and serialising the JSON stay out of the timing.
    const std::string text = catalogueText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto decoded = decodeMockupsResponse(text);
        if (!decoded) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError(decoded.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(decoded);
    }
    // Total bytes over all iterations, from which the library derives a rate. The counter below is
    // the size of one answer and stays a plain number.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeCatalogue)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A composition with two 2 MB screen pictures and ten text layers, written and read back.
void BM_CompositionRoundTrip(benchmark::State& state) {
    // The process id keeps two runs at the same time from writing to, or removing, each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvisto-bench-composition-" + std::to_string(::getpid()));
    MockupRenderConfiguration configuration;
    // 2 << 20 is 2,097,152 bytes, all 7 except the first, so the two pictures together bring
    // 4,194,304 bytes into each round trip.
    ByteVector picture(2 << 20, 7);
    picture[0] = 0x89;
    configuration.layersConfigDictionary.emplace(
        "a", LayerRenderConfiguration(makeSharedBytes(picture)));
    // Changed between the two makeSharedBytes calls so that the second picture differs from the
    // first in one byte, 1 instead of 7, and the composition does not hold the same content twice.
    picture[1] = 1;
    configuration.layersConfigDictionary.emplace(
        "b", LayerRenderConfiguration(makeSharedBytes(picture)));
    // Ten default-constructed text layers, all alike.
    configuration.textLayers.resize(10);
    for (auto _ : state) {
        // Each iteration writes to the same path, so from the second one on the file already
        // exists. Reading follows at once in the same iteration, and the time covers both.
        if (!writeCompositionFile(configuration, folder / "bench.json")) {
            state.SkipWithError("write failed");
            break;
        }
        auto read = readCompositionFile(folder / "bench.json");
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    // The failures above use break rather than return so that this removal runs for them too.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_CompositionRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
