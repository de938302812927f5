// Wave pictures: stacked bands with curved tops, each casting a soft shadow on the one behind.
#include "Waves.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Random.h"
#include "Svg.h"

namespace corvisto::art {

// A wave picture is built as an SVG canvas and then finished as pixels. A sky gradient is laid
// down first, then a tilted group of bands from top to bottom, each covering part of the ones
// before it. One generator, seeded from the style, supplies the variation, so the number and order
// of its draws decide the look: an extra draw changes whatever follows it. After rasterising,
// alpha is dropped and grain is added.
const std::array<WaveStyle, 5> kWaveStyles{{
    {{"#1b0f45", "#5b1f7a", "#d53369", "#f7934c", "#ffd9a8"}, 11, 14},   // dusk
    {{"#071a2c", "#0f4c6e", "#1590b8", "#39c6d6", "#b8f1ec"}, 23, -10},  // ocean
    {{"#06251f", "#0f5c49", "#1fa37a", "#9be15d", "#f2f79e"}, 37, 8},    // meadow
    {{"#1e1240", "#4b2b8f", "#8a63d2", "#c7a7f2", "#ffc6d3"}, 41, -16},  // lavender
    {{"#1a1423", "#6b1d2f", "#e0474c", "#ff9f45", "#ffe6b0"}, 53, 20},   // ember
}};

namespace {

constexpr int kBands = 7;

// A wave's top edge: two sines of unrelated periods so that no two crests look alike.
std::vector<Point> waveEdge(Random& random, double baseY, double left, double right) {
    const double amplitude = random.uniform(60, 170);
    const double period = random.uniform(900, 1700);
    const double phase = random.uniform(0, 2 * std::numbers::pi);
    const double ripple = random.uniform(0.15, 0.35);
    std::vector<Point> points;
    // Points lie 120 apart and the last may fall short of the right end: from -2532 to 3702 it
    // lands on 3588. That gap stays hidden as long as the range reaches well past the picture.
    // With the ripple, an edge strays at most 170 * 1.35 = 229.5 from its base.
    for (double x = left; x <= right; x += 120) {
        const double angle = 2 * std::numbers::pi * x / period + phase;
        points.push_back(
            {x, baseY + amplitude * (std::sin(angle) + ripple * std::sin(2.7 * angle))});
    }
    return points;
}

}  // namespace

vips::VImage drawWaves(const WaveStyle& style, int width, int height) {
    SvgCanvas canvas(width, height);
    Random random(style.seed);
    // Bands reach beyond the picture so that the tilt never shows their ends.
    const double reach = std::max(width, height);
    const double left = -reach;
    const double right = width + reach;
    const double bottom = height + reach;

    canvas.define(
        linearGradient("sky", {0, 0}, {0.3, 1},
                       {{0, std::string(style.colours[4])}, {1, std::string(style.colours[2])}}));
    canvas.define(blurFilter("shade", 28));
    canvas.define(blurFilter("soft", 3));
    canvas.add(cat("<rect width='", width, "' height='", height, "' fill='url(#sky)'/>"));
    // SVG turns clockwise for positive angles, so the sign is flipped to make a positive tilt rise
    // to the right. The group stays open until the closing element after the loop.
    canvas.add(
        cat("<g transform='rotate(", -style.tilt, " ", width / 2.0, " ", height / 2.0, ")'>"));
    for (int band = 0; band < kBands; ++band) {
        // Lighter bands at the top, deeper ones towards the bottom.
        const double depth = static_cast<double>(band) / (kBands - 1);
        // Depth runs from 0 to 1, taking this index from 4 down to 1 and the lower colour from 3
        // down to 0. The factor 3.4 still rounds to 3 at full depth, which keeps the deepest
        // colour out of the top edges.
        const auto& top = style.colours[static_cast<std::size_t>(4 - std::lround(depth * 3.4))];
        const auto& low = style.colours[static_cast<std::size_t>(3 - std::lround(depth * 3))];
        // At height 2532 the bases are about 346 apart, so a jitter of 60 either way cannot swap
        // two bands. The jitter does not scale with the height, so much smaller pictures lose that
        // guarantee.
        const double baseY = height * (0.12 + 0.82 * depth) + random.uniform(-60, 60);
        const auto edge = waveEdge(random, baseY, left, right);
        const std::string curve = smoothCurve(edge);
        const std::string body =
            cat(curve, " L", right, ",", bottom, " L", left, ",", bottom, " Z");
        // Canvas units are used because the band's own box extends far outside the picture and
        // would stretch the colours with it.
        canvas.define(cat("<linearGradient id='band", band,
                          "' gradientUnits='userSpaceOnUse' x1='0' y1='", baseY - 200,
                          "' x2='0' y2='", baseY + height * 0.35, "'><stop offset='0' stop-color='",
                          top, "'/><stop offset='1' stop-color='", low, "'/></linearGradient>"));
        // Drawn before its band and moved up by 18, so the band hides all but the part above its
        // edge.
        canvas.add(cat(
            "<path d='", body,
            "' fill='#000' opacity='0.28' filter='url(#shade)' transform='translate(0,-18)'/>"));
        canvas.add(cat("<path d='", body, "' fill='url(#band", band, ")'/>"));
        canvas.add(cat(
            "<path d='", curve,
            "' fill='none' stroke='#fff' stroke-width='4' opacity='0.22' filter='url(#soft)'/>"));
    }
    canvas.add("</g>");

    // The sky covers the whole canvas, so dropping alpha loses nothing.
    vips::VImage picture = rasterise(canvas).extract_band(0, vips::VImage::option()->set("n", 3));
    // A faint grain keeps the long gradients from banding once the picture is compressed.
    const vips::VImage grain =
        vips::VImage::gaussnoise(width, height,
                                 vips::VImage::option()
                                     ->set("sigma", 2.2)
                                     ->set("mean", 0.0)
                                     ->set("seed", static_cast<int>(style.seed)));
    // One-band noise is added equally to all three channels, giving grey grain. The sum is no
    // longer 8-bit, and the cast clips it to 0 to 255.
    return (picture + grain)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace corvisto::art
