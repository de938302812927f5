// Render figures on a single-screen phone mockup of 1800 × 3600 pixels with shadow, glare, a
// gradient background and one text layer: a warm preview after a one-field edit, a cold
// preview, and an export with 16-bit PNG encoding (with the process's peak memory); single edits
// (frame colour, a new screen picture, glare on and off); background blur at large sigmas; and a
// three-screen scene of 5200 × 3000 pixels at preview and export size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/Resources.h"
#include "render/ImageEncoding.h"
#include "render/Renderer.h"
#include "render/fixture/MockupFixture.h"

namespace corvisto {
namespace {

/// The phone mockup in a temporary folder, a configuration with a placeholder picture, and a
/// log that discards the progress lines (they would swamp the figures).
class PhoneScene {
public:
    explicit PhoneScene(const testing::FixtureOptions& options = phoneOptions())
        : m_folder(makeFolder())
        , m_mockup(testing::writeFixtureMockup(m_folder, options))
        , m_images(m_folder) {
        m_configuration.glare = true;
        m_configuration.shadow = true;
        m_configuration.backgroundFill = "Gradient";
        m_configuration.textLayers.push_back(TextLayer{});
        m_configuration.textLayers.back().xPosition = 200;
        m_configuration.textLayers.back().yPosition = 150;
        for (const auto& screen : options.screens) {
            m_configuration.layersConfigDictionary.emplace(
                screen.id, LayerRenderConfiguration(loadResource("wave1.jpg").value()));
        }
    }

    ~PhoneScene() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::optional<Raster> render(const MockupRenderConfiguration& configuration, AssetCache* cache,
                                 ComponentDepth depth = ComponentDepth::Eight) {
        m_progress.str({});
        return CVHelper::renderMockup(m_mockup, configuration, m_images,
                                      {.cache = cache, .depth = depth, .log = &m_log});
    }

    MockupRenderConfiguration& configuration() { return m_configuration; }
    const Mockup& mockup() const { return m_mockup; }

private:
    static std::filesystem::path makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-render-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }

    static testing::FixtureOptions phoneOptions() {
        testing::FixtureOptions options;
        options.width = 1800;
        options.height = 3600;
        options.reflectionPosition = 3600 - 0.04 * 1800 + 3;
        return options;
    }

    std::filesystem::path m_folder;
    Mockup m_mockup;
    FolderImageSource m_images;
    MockupRenderConfiguration m_configuration;
    std::ostringstream m_progress;
    std::ostringstream m_diagnostics;
    RenderLog m_log{m_progress, m_diagnostics};
};

PhoneScene& scene() {
    static PhoneScene phone;
    return phone;
}

/// Three screens side by side on a 5200 × 3000 frame, as on a desk scene.
PhoneScene& trioScene() {
    static PhoneScene trio([] {
        testing::FixtureOptions options;
        options.id = "fixture-trio";
        options.width = 5200;
        options.height = 3000;
        options.screens = {{"screen-1", 7, {0.04, 0.2}, {0.3, 0.2}, {0.3, 0.8}, {0.04, 0.8}},
                           {"screen-2", 6, {0.36, 0.1}, {0.7, 0.12}, {0.7, 0.88}, {0.36, 0.9}},
                           {"screen-3", 5, {0.76, 0.3}, {0.96, 0.3}, {0.96, 0.7}, {0.76, 0.7}}};
        return options;
    }());
    return trio;
}

/// Empties libvips' cache of recent operations, so nothing is reused from an earlier run.
void dropOperationCache() {
    const int size = vips_cache_get_max();
    vips_cache_set_max(0);
    vips_cache_set_max(size);
}

/// CPU seconds of the whole process (every libvips worker thread included): with the machine
/// shared, a steadier figure than the wall clock.
double processCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

/// Records the process CPU time per iteration as the counter "cpu_ms".
class CpuMeter {
public:
    explicit CpuMeter(benchmark::State& state) : m_state(state), m_start(processCpuSeconds()) {}
    ~CpuMeter() {
        m_state.counters["cpu_ms"] = benchmark::Counter(
            (processCpuSeconds() - m_start - m_excluded) * 1000 /
            static_cast<double>(std::max<benchmark::IterationCount>(m_state.iterations(), 1)));
    }
    /// Runs `work` without counting its CPU time.
    template <typename Work>
    void exclude(Work&& work) {
        const double start = processCpuSeconds();
        work();
        m_excluded += processCpuSeconds() - start;
    }

private:
    benchmark::State& m_state;
    double m_start;
    double m_excluded = 0;
};

void failWithoutPicture(benchmark::State& state, const std::optional<Raster>& raster) {
    if (!raster) {
        state.SkipWithError("the render failed");
    }
}

/// The second and later previews: each after moving the text layer, with the assets cached.
void BM_PreviewWarm(benchmark::State& state) {
    AssetCache cache;
    MockupRenderConfiguration configuration = scene().configuration();
    failWithoutPicture(state, scene().render(configuration, &cache));
    double y = configuration.textLayers.front().yPosition;
    CpuMeter cpu(state);
    for (auto _ : state) {
        y = y == 150 ? 170 : 150;
        configuration.textLayers.front().yPosition = y;
        const auto raster = scene().render(configuration, &cache);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
    state.counters["decodes"] = static_cast<double>(cache.stats().decodes);
}
BENCHMARK(BM_PreviewWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

/// A preview with nothing cached: no asset cache, and libvips' operation cache emptied.
void BM_PreviewCold(benchmark::State& state) {
    PhoneScene& phone = scene();  // starts libvips before its cache is touched
    CpuMeter cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cpu.exclude(dropOperationCache);
        AssetCache cache;
        state.ResumeTiming();
        const auto raster = phone.render(phone.configuration(), &cache);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_PreviewCold)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

/// The export: the frame at its own size, rendered at 16 bits and encoded as PNG. Reports the
/// process's peak resident memory; run it alone (--benchmark_filter=Export) for a figure that
/// belongs to the export only.
void BM_ExportPng16(benchmark::State& state) {
    PhoneScene& phone = scene();  // starts libvips before its cache is touched
    MockupRenderConfiguration configuration = phone.configuration();
    configuration.maxRenderSize = RenderGeometry::exportRenderSize({1800, 3600});
    std::size_t bytes = 0;
    double encodeSeconds = 0;
    CpuMeter cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cpu.exclude(dropOperationCache);
        state.ResumeTiming();
        const auto raster = phone.render(configuration, nullptr, ComponentDepth::Sixteen);
        failWithoutPicture(state, raster);
        const double encodeStart = processCpuSeconds();
        const auto png = raster ? encodePng(*raster) : std::nullopt;
        encodeSeconds += processCpuSeconds() - encodeStart;
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["encode_cpu_ms"] =
        encodeSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["png_mib"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ExportPng16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A preview with everything cached from the render before, after one edit: each iteration
/// makes `edit` flip between two values, so every render has something new to compute.
template <typename Edit>
void previewAfterEdit(benchmark::State& state, Edit edit) {
    AssetCache cache;
    MockupRenderConfiguration configuration = scene().configuration();
    bool flipped = false;
    edit(configuration, !flipped);
    failWithoutPicture(state, scene().render(configuration, &cache));
    edit(configuration, flipped);
    failWithoutPicture(state, scene().render(configuration, &cache));
    CpuMeter cpu(state);
    for (auto _ : state) {
        flipped = !flipped;
        edit(configuration, flipped);
        const auto raster = scene().render(configuration, &cache);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
}

void BM_EditFrameColor(benchmark::State& state) {
    previewAfterEdit(state, [](MockupRenderConfiguration& configuration, bool on) {
        configuration.color =
            on ? std::optional<std::string>(testing::kVariantColorText) : std::nullopt;
    });
}
BENCHMARK(BM_EditFrameColor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

void BM_EditGlare(benchmark::State& state) {
    previewAfterEdit(
        state, [](MockupRenderConfiguration& configuration, bool on) { configuration.glare = on; });
}
BENCHMARK(BM_EditGlare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

/// A new screen picture each time: the picture is decoded, scaled and warped anew.
void BM_EditScreenPicture(benchmark::State& state) {
    AssetCache cache;
    MockupRenderConfiguration configuration = scene().configuration();
    failWithoutPicture(state, scene().render(configuration, &cache));
    const SharedBytes pictures[] = {loadResource("wave2.jpg").value(),
                                    loadResource("wave3.jpg").value()};
    std::size_t next = 0;
    CpuMeter cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cache.clear();
        failWithoutPicture(state, scene().render(configuration, &cache));
        configuration.layersConfigDictionary.at("screen-1").data = pictures[next++ % 2];
        state.ResumeTiming();
        const auto raster = scene().render(configuration, &cache);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_EditScreenPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

/// A preview with a background picture blurred at sigma state.range(0) pixels of the frame.
void BM_BackgroundBlur(benchmark::State& state) {
    AssetCache cache;
    MockupRenderConfiguration configuration = scene().configuration();
    configuration.backgroundFill = "Image";
    configuration.backgroundImageData = loadResource("wave2.jpg").value();
    failWithoutPicture(state, scene().render(configuration, &cache));
    ImageAdjustments adjustments;
    adjustments.blur = static_cast<double>(state.range(0));
    CpuMeter cpu(state);
    for (auto _ : state) {
        adjustments.hue = adjustments.hue == 180.4 ? 180.5 : 180.4;
        configuration.backgroundImageAdjustments = adjustments;
        const auto raster = scene().render(configuration, &cache);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_BackgroundBlur)
    ->Arg(144)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

/// The three-screen scene with nothing cached, at preview size (state.range(0) 0) or at export
/// size with 16-bit pixels (1).
void BM_TrioCold(benchmark::State& state) {
    PhoneScene& trio = trioScene();
    MockupRenderConfiguration configuration = trio.configuration();
    const bool exportSize = state.range(0) == 1;
    if (exportSize) {
        configuration.maxRenderSize = RenderGeometry::exportRenderSize({5200, 3000});
    }
    CpuMeter cpu(state);
    for (auto _ : state) {
        state.PauseTiming();
        cpu.exclude(dropOperationCache);
        AssetCache cache;
        state.ResumeTiming();
        const auto raster = trio.render(
            configuration, &cache, exportSize ? ComponentDepth::Sixteen : ComponentDepth::Eight);
        failWithoutPicture(state, raster);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_TrioCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
