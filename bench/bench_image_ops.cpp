// Speed of the image engine's heavy operations on pictures generated in memory. Every case
// materialises its result, so the pixels are computed, not just the lazy description. Times are
// wall-clock; the CPU column is the whole process's (libvips works on several threads).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "render/Blur.h"
#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "render/ImageEncoding.h"
#include "render/Raster.h"

namespace corvisto {
namespace {

using vips::VImage;

/// A width × height RGBA picture with detail everywhere, fixed in memory.
Image busyPicture(int width, int height) {
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy[0];
    const VImage y = xy[1];
    const VImage pixels =
        VImage::bandjoin({(x * 7 + y * 3) % 256, (x * y) % 251, (y * 5) % 256, (x + y) % 64 + 192})
            .cast(VIPS_FORMAT_UCHAR)
            .copy_memory();
    auto image = Image::fromRaster(pixels);
    if (!image) {
        std::abort();
    }
    return *image;
}

/// Materialises an operation's result; a failure ends the benchmark with an error.
void consume(benchmark::State& state, const std::optional<Image>& image) {
    const auto fixed = image ? CVHelper::materialize(*image) : std::nullopt;
    if (!fixed) {
        state.SkipWithError("the operation produced no image");
        return;
    }
    benchmark::DoNotOptimize(fixed->extent());
}

/// Repeated identical operations would otherwise be answered from libvips' operation cache,
/// which exists only once libvips has started.
void disableOperationCache() {
    if (vips_init("bench_image_ops") != 0) {
        std::abort();
    }
    vips_cache_set_max(0);
}

void lanczosResize(benchmark::State& state) {
    disableOperationCache();
    const Image source = busyPicture(3000, 6000);
    for (auto _ : state) {
        consume(state, Utils::lanczosResize(source, 700, 1400));
    }
}
BENCHMARK(lanczosResize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void perspectiveWarp(benchmark::State& state) {
    disableOperationCache();
    const Image source = busyPicture(1200, 2600);
    const Quad quad{{12, 6}, {640, 30}, {650, 1400}, {0, 1380}};
    for (auto _ : state) {
        consume(state, Utils::applyPerspectiveTransform(source, quad));
    }
}
BENCHMARK(perspectiveWarp)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void gaussianBlur(benchmark::State& state) {
    disableOperationCache();
    const Image source = busyPicture(1400, 1400);
    for (auto _ : state) {
        consume(state, CVHelper::blur(source, 10));
    }
}
BENCHMARK(gaussianBlur)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void decodePng(benchmark::State& state) {
    disableOperationCache();
    const auto raster = renderRaster(busyPicture(3000, 6000));
    const auto png = raster ? encodePng(*raster) : std::nullopt;
    if (!png) {
        state.SkipWithError("no PNG to decode");
        return;
    }
    state.counters["bytes"] = static_cast<double>(png->size());
    for (auto _ : state) {
        consume(state, decodeImage(*png));
    }
}
BENCHMARK(decodePng)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
