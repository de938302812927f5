/*
 * Draws device pictures pixel by pixel and returns them with the exact corners and coverage of
 * their screens. `drawFrame` inverts each device's placement, and `sampleAt` uses that to carry a
 * picture point into device units, trying the topmost device first; `deviceSample` then decides
 * which part of the device lies there. The part numbers tell `drawFrame` whether one sample is
 * enough for a pixel or a grid must be averaged. Corners and mask come from the geometry alone, so
 * noise and JPEG change the picture but not the truth it is compared with.
 */
#include "frames/TestFrames.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "render/ImageDecoding.h"
#include "render/ImageEncoding.h"

namespace corvisto::testing {
namespace {

/// A projective map of the plane.
struct Homography {
    // Row by row, starting as the identity.
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    PointD map(PointD p) const {
        // For an upright placement the last row is 0, 0, 1, so w is 1 and the map only scales and
        // shifts. In perspective w varies from point to point.
        const double w = m[6] * p.x + m[7] * p.y + m[8];
        return {(m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w};
    }

    // Adjugate over determinant; the three cofactors named first serve both. The determinant must
    // not be zero, so a device's body may not be placed with its corners on one line.
    Homography inverse() const {
        const auto& a = m;
        const double c00 = a[4] * a[8] - a[5] * a[7];
        const double c01 = a[5] * a[6] - a[3] * a[8];
        const double c02 = a[3] * a[7] - a[4] * a[6];
        const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
        Homography inv;
        inv.m = {c00 / det, (a[2] * a[7] - a[1] * a[8]) / det, (a[1] * a[5] - a[2] * a[4]) / det,
                 c01 / det, (a[0] * a[8] - a[2] * a[6]) / det, (a[2] * a[3] - a[0] * a[5]) / det,
                 c02 / det, (a[1] * a[6] - a[0] * a[7]) / det, (a[0] * a[4] - a[1] * a[3]) / det};
        return inv;
    }
};

/// The map taking (0, 0, width, height) onto the quad (Heckbert's square-to-quad).
Homography rectToQuad(double width, double height, const std::array<PointD, 4>& q) {
    // `sx` and `sy` measure how far the quad is from a parallelogram. Upright at x = 220 and 160
    // wide, `sx` is 220 - 380 + 380 - 220 = 0; with `sy` also 0, `g` and `h` vanish and no
    // perspective is left.
    const double sx = q[0].x - q[1].x + q[2].x - q[3].x;
    const double sy = q[0].y - q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x;
    const double dx2 = q[3].x - q[2].x;
    const double dy1 = q[1].y - q[2].y;
    const double dy2 = q[3].y - q[2].y;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (sx * dy2 - dx2 * sy) / det;
    const double h = (dx1 * sy - sx * dy1) / det;
    Homography unit;
    // Takes (0, 0), (1, 0), (1, 1) and (0, 1) to the four corners in turn: at (1, 0) the x
    // numerator is (1 + g) times q[1].x and the divisor is 1 + g.
    unit.m = {q[1].x - q[0].x + g * q[1].x,
              q[3].x - q[0].x + h * q[3].x,
              q[0].x,
              q[1].y - q[0].y + g * q[1].y,
              q[3].y - q[0].y + h * q[3].y,
              q[0].y,
              g,
              h,
              1};
    // Device units to the unit square first.
    Homography result;
    // Dividing the first two columns is the same as scaling the point before the unit map. A phone
    // 100 units wide drawn over 160 pixels gets 1.6 as its first entry.
    for (int row = 0; row < 3; ++row) {
        result.m[row * 3 + 0] = unit.m[row * 3 + 0] / width;
        result.m[row * 3 + 1] = unit.m[row * 3 + 1] / height;
        result.m[row * 3 + 2] = unit.m[row * 3 + 2];
    }
    return result;
}

/// What one point of the picture shows.
struct Sample {
    /// Premultiplied colour 0...255 and alpha 0...1.
    std::array<double, 3> colour{};
    double alpha = 0;
    double screen = 0;
    /// Which device and which of its parts, so that a pixel whose probes agree is drawn once.
    int part = -1;
};

Sample opaque(const Rgb8& c, int part, double screen = 0) {
    return {{double(c[0]), double(c[1]), double(c[2])}, 1.0, screen, part};
}

Rgb8 contrasting(const Rgb8& paint) {
    const int sum = paint[0] + paint[1] + paint[2];
    // A paint of {250, 250, 250} sums to 750 and gets dark marks; {40, 90, 160} sums to 290 and
    // gets light ones.
    return sum > 380 ? Rgb8{20, 20, 20} : Rgb8{245, 245, 245};
}

// `u` and `v` are fractions of the screen's width and height. The clock ends at 0.17 and the icons
// start at 0.76, clear of the notch, which spans 0.275 to 0.725.
bool inStatusMarks(double u, double v) {
    const bool topBand = v > 0.02 && v < 0.032;
    const bool clock = u > 0.07 && u < 0.17;
    const bool icons = (u > 0.76 && u < 0.8) || (u > 0.82 && u < 0.86) || (u > 0.88 && u < 0.93);
    const bool homeBar = v > 0.975 && v < 0.981 && u > 0.35 && u < 0.65;
    return (topBand && (clock || icons)) || homeBar;
}

struct PlacedDevice {
    // Points into the `FrameArt` being drawn and does not own it, so the art must outlive this
    // entry.
    const DeviceArt* art;
    Homography toDevice;
};

Sample deviceSample(const DeviceArt& d, PointD q, int index) {
    // Part offsets run from 0 to 8, so steps of 16 keep devices apart: the island of device 2 is
    // part 37. The tests below go from the outside in, and each relies on the earlier ones having
    // returned.
    const int base = index * 16;
    const double inset = d.width * 0.025;
    // The glass loses the inset from its radius too, which keeps the band equally wide round the
    // corners: a phone's 14 becomes 11.5. On the laptop's lid the inset equals the radius of 10,
    // leaving square corners.
    const RoundedRect glass{inset, inset, d.width - 2 * inset, d.height - 2 * inset,
                            std::max(0.0, d.radius - inset)};
    if (!glass.contains(q)) {
        return opaque(d.band, base);
    }
    if (d.back) {
        const RoundedRect camera{d.width * 0.08, d.width * 0.08, d.width * 0.42, d.width * 0.42,
                                 d.width * 0.1};
        const double lensX = d.width * 0.19;
        const double lensY = d.width * 0.19;
        if (camera.contains(q)) {
            const bool lens = std::hypot(q.x - lensX, q.y - lensY) < d.width * 0.08 ||
                              std::hypot(q.x - lensX, q.y - lensY - d.width * 0.2) < d.width * 0.08;
            return opaque(lens ? Rgb8{10, 10, 12} : Rgb8{90, 92, 98}, base + (lens ? 2 : 3));
        }
        if (std::hypot(q.x - d.width / 2, q.y - d.height / 2) < d.width * 0.12) {
            return opaque(Rgb8{200, 200, 205}, base + 4);
        }
        return opaque(d.bezel, base + 1);
    }
    const RoundedRect& s = d.screen;
    if (!s.contains(q)) {
        return opaque(d.bezel, base + 1);
    }
    const double u = (q.x - s.x) / s.width;
    const double v = (q.y - s.y) / s.height;
    // The notch starts 5 % of the height above the screen and is 9.5 % tall, so it reaches 4.5 %
    // down. The part above was already ruled out by the screen test, which hides its upper rounded
    // corners.
    const bool notch =
        d.cutout == Cutout::Notch && RoundedRect{s.x + s.width * 0.275, s.y - s.height * 0.05,
                                                 s.width * 0.45, s.height * 0.095, s.height * 0.02}
                                         .contains(q);
    const bool island = d.cutout == Cutout::Island &&
                        RoundedRect{s.x + s.width * 0.35, s.y + s.height * 0.015, s.width * 0.3,
                                    s.height * 0.035, s.height * 0.0175}
                            .contains(q);
    // Cutouts take the bezel's colour and count as no screen, so they are missing from the mask
    // although they lie within the screen's corners.
    if (notch || island) {
        return opaque(d.bezel, base + 5);
    }
    // A hole has alpha 0 but full screen coverage. Returning here means marks and reflection apply
    // to painted screens alone.
    if (!d.paint) {
        return {{0, 0, 0}, 0.0, 1.0, base + 6};
    }
    if (d.statusMarks && inStatusMarks(u, v)) {
        return opaque(contrasting(*d.paint), base + 7, 1.0);
    }
    Sample lit = opaque(*d.paint, base + 8, 1.0);
    if (d.reflection) {
        // The light peaks along u + 0.6 v = 0.55 with 22 levels and falls off as a Gaussian: 0.12
        // further across, t is 1 and about 8 levels remain.
        const double t = (u + 0.6 * v - 0.55) / 0.12;
        const double light = 22.0 * std::exp(-t * t);
        for (double& band : lit.colour) {
            band = std::min(255.0, band + light);
        }
    }
    return lit;
}

Sample sampleAt(const FrameArt& art, const std::vector<PlacedDevice>& devices, PointD p) {
    // Runs from the last device to the first, so later ones cover earlier ones. The first body hit
    // decides alone: a hole in it stays transparent even with another device or a background
    // behind it.
    for (std::size_t i = devices.size(); i-- > 0;) {
        const PlacedDevice& device = devices[i];
        const PointD q = device.toDevice.map(p);
        const DeviceArt& d = *device.art;
        if (RoundedRect{0, 0, d.width, d.height, d.radius}.contains(q)) {
            return deviceSample(d, q, static_cast<int>(i));
        }
    }
    if (art.background) {
        return opaque(*art.background, -2);
    }
    return {};
}

}  // namespace

bool RoundedRect::contains(PointD p) const {
    if (p.x < x || p.y < y || p.x > x + width || p.y > y + height) {
        return false;
    }
    // Capping the radius at half the shorter side keeps the lower bound of each clamp from passing
    // the upper.
    const double r = std::min(radius, std::min(width, height) / 2);
    const double cx = std::clamp(p.x, x + r, x + width - r);
    const double cy = std::clamp(p.y, y + r, y + height - r);
    // Measures from the nearest point of the inner rectangle joining the corner arcs' centres. On
    // the phone's screen (7, 7) is measured from (15, 15): 64 + 64 exceeds 81, so it is outside,
    // while (9, 9) gives 72 and is inside.
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

DeviceArt phoneArt(Cutout cutout) {
    DeviceArt device;
    device.cutout = cutout;
    return device;
}

DeviceArt tabletArt() {
    DeviceArt device;
    device.width = 300;
    device.height = 220;
    device.radius = 16;
    device.screen = {12, 12, 276, 196, 6};
    return device;
}

DeviceArt laptopLidArt() {
    DeviceArt device;
    device.width = 400;
    device.height = 260;
    device.radius = 10;
    device.screen = {14, 14, 372, 232, 4};
    device.cutout = Cutout::Notch;
    return device;
}

DeviceArt placedUpright(DeviceArt device, double x, double y, double scale) {
    const double w = device.width * scale;
    const double h = device.height * scale;
    device.placement = {PointD{x, y}, PointD{x + w, y}, PointD{x + w, y + h}, PointD{x, y + h}};
    return device;
}

DeviceArt placedAt(DeviceArt device, std::array<PointD, 4> corners) {
    device.placement = corners;
    return device;
}

DrawnFrame drawFrame(const FrameArt& art) {
    std::vector<PlacedDevice> devices;
    std::vector<std::array<PointD, 4>> corners;
    for (const DeviceArt& device : art.devices) {
        const Homography toPicture = rectToQuad(device.width, device.height, device.placement);
        devices.push_back({&device, toPicture.inverse()});
        // Devices seen from the back add no corners, so an index into `corners` counts only those
        // with a screen. The points are where the straight sides would meet, ignoring rounding,
        // and are listed even if another device hides them.
        if (!device.back) {
            const RoundedRect& s = device.screen;
            corners.push_back({toPicture.map({s.x, s.y}), toPicture.map({s.x + s.width, s.y}),
                               toPicture.map({s.x + s.width, s.y + s.height}),
                               toPicture.map({s.x, s.y + s.height})});
        }
    }
    const std::size_t count = static_cast<std::size_t>(art.width) * art.height;
    std::vector<std::uint8_t> rgba(count * 4);
    std::vector<float> mask(count, 0.0f);
    // The fixed seed repeats the same noise on each call.
    std::mt19937 random(17);
    // The distribution needs a positive deviation; the 1.0 is never drawn from, since noise is
    // added only when it is above 0.
    std::normal_distribution<double> noise(0.0, art.noise > 0 ? art.noise : 1.0);
    constexpr int kGrid = 8;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            // Pixels whose corners and centre show the same part are drawn once; the others
            // are averaged over a grid of samples (box-filter anti-aliasing).
            const Sample centre = sampleAt(art, devices, {x + 0.5, y + 0.5});
            bool uniform = true;
            // Probing 0.01 inside the pixel keeps an edge that runs exactly along its border from
            // marking it as mixed.
            for (const PointD probe : {PointD{x + 0.01, y + 0.01}, PointD{x + 0.99, y + 0.01},
                                       PointD{x + 0.01, y + 0.99}, PointD{x + 0.99, y + 0.99}}) {
                if (sampleAt(art, devices, probe).part != centre.part) {
                    uniform = false;
                    break;
                }
            }
            Sample sum = centre;
            if (!uniform) {
                sum = {};
                for (int sy = 0; sy < kGrid; ++sy) {
                    for (int sx = 0; sx < kGrid; ++sx) {
                        const Sample s = sampleAt(art, devices,
                                                  {x + (sx + 0.5) / kGrid, y + (sy + 0.5) / kGrid});
                        for (int band = 0; band < 3; ++band) {
                            sum.colour[band] += s.colour[band] * s.alpha;
                        }
                        sum.alpha += s.alpha;
                        // Coverage is summed without weighing by alpha, as a hole's samples have
                        // alpha 0 and would otherwise vanish from the mask.
                        sum.screen += s.screen;
                    }
                }
                const double n = kGrid * kGrid;
                // Must come before alpha is averaged, because the colour is divided by the summed
                // alpha. With 32 of 64 samples on a bezel of 18, 576 / 32 gives back 18 and alpha
                // becomes 0.5, so edges next to a hole are not darkened. The tiny floor covers
                // pixels with no opaque sample.
                for (double& band : sum.colour) {
                    band /= std::max(sum.alpha, 1e-9);
                }
                sum.alpha /= n;
                sum.screen /= n;
            }
            const std::size_t i = static_cast<std::size_t>(y) * art.width + x;
            mask[i] = static_cast<float>(sum.screen);
            for (int band = 0; band < 3; ++band) {
                const double value = sum.colour[band] + (art.noise > 0 ? noise(random) : 0.0);
                rgba[i * 4 + band] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
            rgba[i * 4 + 3] =
                static_cast<std::uint8_t>(std::clamp(std::lround(sum.alpha * 255), 0L, 255L));
        }
    }
    auto raster = Raster::fromRgba8(art.width, art.height, rgba);
    // Runs after the mask and corners are complete, so compression touches the picture alone.
    if (art.jpegQuality > 0) {
        const auto jpeg = encodeJpeg(*raster, art.jpegQuality);
        const auto image = decodeImage(*jpeg);
        raster = renderRaster(*image);
    }
    return DrawnFrame{std::move(*raster), std::move(corners), std::move(mask)};
}

}  // namespace corvisto::testing
