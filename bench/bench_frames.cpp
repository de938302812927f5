// Screen detection on 5000 × 3000 pictures drawn in code: three devices with transparent
// screens (one in perspective, one behind the others), and a photo of two devices with painted
// screens, noise and JPEG compression. The picture is decoded beforehand; the figure is the
// detection alone, as the import runs it after reading the file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "frames/ScreenDetection.h"
#include "frames/TestFrames.h"

namespace corvisto {
namespace {

using testing::Cutout;
using testing::DeviceArt;
using testing::FrameArt;
using testing::laptopLidArt;
using testing::phoneArt;
using testing::placedAt;
using testing::placedUpright;
using testing::tabletArt;

FrameArt threeTransparentDevices() {
    FrameArt art;
    art.width = 5000;
    art.height = 3000;
    art.devices = {
        placedUpright(laptopLidArt(), 700, 150, 8.0), placedUpright(tabletArt(), 150, 1500, 6.0),
        placedAt(phoneArt(Cutout::Island),
                 {PointD{3700, 1100}, PointD{4500, 1180}, PointD{4450, 2850}, PointD{3650, 2800}})};
    return art;
}

FrameArt paintedPhoto() {
    FrameArt art;
    art.width = 5000;
    art.height = 3000;
    art.background = testing::Rgb8{176, 132, 92};
    DeviceArt phone = phoneArt(Cutout::Island);
    phone.paint = testing::Rgb8{10, 10, 10};
    phone.bezel = {70, 70, 76};
    DeviceArt tablet = tabletArt();
    tablet.paint = testing::Rgb8{235, 235, 235};
    tablet.statusMarks = true;
    art.devices = {placedUpright(tablet, 300, 400, 8.0), placedUpright(phone, 3300, 300, 11.0)};
    art.noise = 2;
    art.jpegQuality = 85;
    return art;
}

void detect(benchmark::State& state, const FrameArt& art, std::size_t expected) {
    const auto drawn = testing::drawFrame(art);
    for (auto _ : state) {
        auto detection = frames::detectScreens(drawn.picture);
        if (!detection || detection->screens.size() != expected) {
            state.SkipWithError("the screens were not found");
            return;
        }
        benchmark::DoNotOptimize(detection);
    }
}

void BM_DetectThreeTransparentDevices5000x3000(benchmark::State& state) {
    detect(state, threeTransparentDevices(), 3);
}
BENCHMARK(BM_DetectThreeTransparentDevices5000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetectPaintedPhotoJpeg5000x3000(benchmark::State& state) {
    detect(state, paintedPhoto(), 2);
}
BENCHMARK(BM_DetectPaintedPhotoJpeg5000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
