// Cost of drawing one text or logo overlay on a preview-sized canvas, rendered to a raster.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/ImageEncoding.h"
#include "render/Overlays.h"
#include "render/Raster.h"

namespace corvisto {
namespace {

// The overlay calls pass a 2000 × 1428 frame, so this canvas is that frame at a scale of 0.7: 2000
// × 0.7 = 1400 and 1428 × 0.7 ≈ 1000. Change the two sizes together.
constexpr int kCanvasWidth = 1400;
constexpr int kCanvasHeight = 1000;

/// A canvas that, like a real composition, holds pixels rather than one colour.
Image previewCanvas() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // Every fourth byte is alpha and stays 255, so the canvas is opaque. The others run
        // through 0 to 250: byte 4 gives 28 and byte 40 gives 280 % 251 = 29.
        rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i * 7) % 251);
    }
    return imageFromRaster(*Raster::fromRgba8(kCanvasWidth, kCanvasHeight, rgba)).value();
}

void drawText(benchmark::State& state, const TextLayer& layer) {
    const Image canvas = previewCanvas();
    for (auto _ : state) {
        // The frame image is 2000 pixels wide: fontSize 75 is drawn at 52 points.
        const Image result = CVHelper::renderTextLayer(layer, canvas, 2000, 1428);
        // Rendering belongs inside the loop, because the overlay's pixels are needed for the cost
        // to be real.
        benchmark::DoNotOptimize(renderRaster(result));
    }
}

void BM_TextOverlay(benchmark::State& state) {
    // Apart from the position, the layer keeps its default text and style.
    TextLayer layer;
    layer.xPosition = 300;
    layer.yPosition = 400;
    drawText(state, layer);
}
BENCHMARK(BM_TextOverlay)->Unit(benchmark::kMillisecond);

void BM_TextOverlayBoxedAndTurned(benchmark::State& state) {
    TextLayer layer;
    // Latin, Chinese and Arabic in one text, so several scripts and both writing directions have
    // to be laid out.
    layer.text = "Corvisto 你好 مرحبا";
    layer.hasBackground = true;
    layer.opacity = 0.8;
    layer.rotation = 0.3;
    layer.xPosition = 300;
    layer.yPosition = 400;
    drawText(state, layer);
}
BENCHMARK(BM_TextOverlayBoxedAndTurned)->Unit(benchmark::kMillisecond);

void BM_LogoOverlay(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // Alpha is 200 as well, about 78 % opaque, so the logo has to be blended with the canvas. At
    // side 1500 the picture is larger than the canvas in both directions.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 200);
    const auto png = encodePng(*Raster::fromRgba8(side, side, rgba));
    LogoLayer layer(makeSharedBytes(*png));
    layer.xPosition = 200;
    layer.yPosition = 200;
    const Image canvas = previewCanvas();
    for (auto _ : state) {
        const Image result = CVHelper::renderLogoLayer(layer, canvas, 2000, 1428);
        benchmark::DoNotOptimize(renderRaster(result));
    }
}
BENCHMARK(BM_LogoOverlay)->Arg(300)->Arg(1500)->Unit(benchmark::kMillisecond);

// The baseline for the cases above: subtract it to get the cost of the overlay alone.
void BM_CanvasOnly(benchmark::State& state) {
    const Image canvas = previewCanvas();
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderRaster(canvas));
    }
}
BENCHMARK(BM_CanvasOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
