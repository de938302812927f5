#include "frames/ScreenMask.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvisto::frames {
namespace {

/// How far, as a share of the screen's shortest side, corners may move from where they were
/// found and still keep the detected outline.
constexpr double kNudge = 0.1;

std::array<PointD, 4> pointsOf(const ScreenCorners& q) {
    return {q.tl, q.tr, q.br, q.bl};
}

/// The pixel box of a quadrilateral grown by `margin`, clipped to the picture.
struct Box {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

Box boxOf(const ScreenCorners& q, int width, int height, double margin) {
    const auto p = pointsOf(q);
    double minX = p[0].x;
    double maxX = p[0].x;
    double minY = p[0].y;
    double maxY = p[0].y;
    for (const PointD& point : p) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return {std::clamp(static_cast<int>(std::floor(minX - margin)), 0, width),
            std::clamp(static_cast<int>(std::floor(minY - margin)), 0, height),
            std::clamp(static_cast<int>(std::ceil(maxX + margin)), 0, width),
            std::clamp(static_cast<int>(std::ceil(maxY + margin)), 0, height)};
}

/// The signed distance of `p` outside the quadrilateral's edges (negative inside), taking
/// the edge it is furthest beyond; corners in any winding.
double outsideBy(const std::array<PointD, 4>& q, PointD p) {
    double area = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    }
    const double winding = area >= 0 ? 1.0 : -1.0;
    double worst = -1e300;
    for (std::size_t i = 0; i < 4; ++i) {
        const PointD& a = q[i];
        const PointD& b = q[(i + 1) % 4];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0) {
            continue;
        }
        // Positive to the left of a→b for clockwise-on-screen corners means outside.
        const double cross = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
        worst = std::max(worst, -cross * winding);
    }
    return worst;
}

/// How a placed screen's mask is drawn.
enum class Outline {
    Detected,            ///< as detected: the corners were left where they were found
    DetectedWithinQuad,  ///< the detected outline cut by the quadrilateral: corners nudged
    Quad,                ///< the quadrilateral alone: placed by hand or moved far
};

double shortestSide(const ScreenCorners& q) {
    const auto p = pointsOf(q);
    double shortest = 1e300;
    for (std::size_t i = 0; i < 4; ++i) {
        shortest =
            std::min(shortest, std::hypot(p[(i + 1) % 4].x - p[i].x, p[(i + 1) % 4].y - p[i].y));
    }
    return shortest;
}

Outline outlineOf(const ScreenCorners& screen, const ScreenDetection& detection) {
    Outline outline = Outline::Quad;
    for (const DetectedScreen& found : detection.screens) {
        if (sameCorners(found.corners, screen, 1.0)) {
            return Outline::Detected;
        }
        // A corner dragged a little keeps the rounded corners, notch and island found there.
        if (sameCorners(found.corners, screen, kNudge * shortestSide(found.corners))) {
            outline = Outline::DetectedWithinQuad;
        }
    }
    return outline;
}

}  // namespace

bool sameCorners(const ScreenCorners& a, const ScreenCorners& b, double tolerance) {
    const auto pa = pointsOf(a);
    const auto pb = pointsOf(b);
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::hypot(pa[i].x - pb[i].x, pa[i].y - pb[i].y) > tolerance) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> maskForScreens(int width, int height,
                                         const std::vector<ScreenCorners>& screens,
                                         const ScreenDetection* detection) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    const bool usable = detection && detection->width == width && detection->height == height;
    for (const ScreenCorners& screen : screens) {
        const Outline outline = usable ? outlineOf(screen, *detection) : Outline::Quad;
        const auto quad = pointsOf(screen);
        const Box box = boxOf(screen, width, height, 1.0);
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                const double outside = outsideBy(quad, {x + 0.5, y + 0.5});
                const auto covered = static_cast<std::uint8_t>(
                    std::lround(std::clamp(0.5 - outside, 0.0, 1.0) * 255));
                std::uint8_t value = covered;
                if (outline == Outline::Detected) {
                    value = outside <= 1.0 ? detection->mask[i] : 0;
                } else if (outline == Outline::DetectedWithinQuad) {
                    value = std::min(detection->mask[i], covered);
                }
                mask[i] = std::max(mask[i], value);
            }
        }
    }
    return mask;
}

}  // namespace corvisto::frames
