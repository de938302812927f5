#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "frames/SideLines_p.h"

namespace corvisto::frames {
namespace {

constexpr double kPi = std::numbers::pi;

struct EdgePoint {
    double x = 0;
    double y = 0;
    double angle = 0;
};

/// Boundary cells of the filled region with their outward normals, in cell units of the
/// region's box, each moved half a cell outwards onto the edge.
std::vector<EdgePoint> boundaryPoints(const Region& region) {
    const int w = region.width;
    const int h = region.height;
    std::vector<float> filled(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            filled[static_cast<std::size_t>(y) * w + x] =
                region.filled(region.x0 + x, region.y0 + y) ? 1.0f : 0.0f;
        }
    }
    auto at = [&](int x, int y) {
        return filled[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w +
                      static_cast<std::size_t>(std::clamp(x, 0, w - 1))];
    };
    // A 3 × 3 box blur first gives the Sobel normals finer angles than a bare step.
    std::vector<float> blurred(filled.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    sum += at(x + dx, y + dy);
                }
            }
            blurred[static_cast<std::size_t>(y) * w + x] = sum / 9.0f;
        }
    }
    auto b = [&](int x, int y) {
        return blurred[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w +
                       static_cast<std::size_t>(std::clamp(x, 0, w - 1))];
    };
    std::vector<EdgePoint> points;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(x, y) == 0.0f) {
                continue;
            }
            if (at(x - 1, y) != 0.0f && at(x + 1, y) != 0.0f && at(x, y - 1) != 0.0f &&
                at(x, y + 1) != 0.0f) {
                continue;
            }
            const double gx = (b(x + 1, y - 1) + 2 * b(x + 1, y) + b(x + 1, y + 1)) -
                              (b(x - 1, y - 1) + 2 * b(x - 1, y) + b(x - 1, y + 1));
            const double gy = (b(x - 1, y + 1) + 2 * b(x, y + 1) + b(x + 1, y + 1)) -
                              (b(x - 1, y - 1) + 2 * b(x, y - 1) + b(x + 1, y - 1));
            const double length = std::hypot(gx, gy);
            if (length < 1e-6) {
                continue;
            }
            const double nx = -gx / length;
            const double ny = -gy / length;
            points.push_back({x + 0.5 + 0.5 * nx, y + 0.5 + 0.5 * ny, std::atan2(ny, nx)});
        }
    }
    return points;
}

/// The angle θ wrapped into (-π, π].
double wrapped(double angle) {
    return std::remainder(angle, 2 * kPi);
}

/// The line through the points (total least squares), its normal turned towards `angle`.
std::optional<Line> fitLine(const std::vector<EdgePoint>& points, double angle) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    double mx = 0;
    double my = 0;
    for (const EdgePoint& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (const EdgePoint& p : points) {
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
        sxy += (p.x - mx) * (p.y - my);
    }
    // The normal is the direction of least spread.
    const double direction = 0.5 * std::atan2(2 * sxy, sxx - syy);
    double nx = -std::sin(direction);
    double ny = std::cos(direction);
    if (nx * std::cos(angle) + ny * std::sin(angle) < 0) {
        nx = -nx;
        ny = -ny;
    }
    return Line{nx, ny, nx * mx + ny * my};
}

/// The outermost straight run among the points facing `angle`: a Hough vote over directions
/// within 20 degrees of it, keeping the peak that lies furthest out among those with at least
/// a third of the strongest peak's votes.
std::optional<CoarseSide> outermostLine(const std::vector<EdgePoint>& points, double angle,
                                        double centreX, double centreY) {
    if (points.size() < 3) {
        return std::nullopt;
    }
    constexpr int kSteps = 40;
    constexpr double kStep = 0.5 * kPi / 180.0;
    constexpr int kAngles = 2 * kSteps + 1;
    double reach = 0;
    for (const EdgePoint& p : points) {
        reach = std::max(reach, std::hypot(p.x, p.y));
    }
    const int bins = static_cast<int>(std::ceil(reach)) * 2 + 3;
    const int zero = bins / 2;
    std::vector<int> votes(static_cast<std::size_t>(kAngles) * bins, 0);
    std::vector<double> cosines(kAngles);
    std::vector<double> sines(kAngles);
    for (int a = 0; a < kAngles; ++a) {
        const double alpha = angle + (a - kSteps) * kStep;
        cosines[a] = std::cos(alpha);
        sines[a] = std::sin(alpha);
    }
    for (const EdgePoint& p : points) {
        for (int a = 0; a < kAngles; ++a) {
            const int bin = zero + static_cast<int>(std::lround(p.x * cosines[a] + p.y * sines[a]));
            ++votes[static_cast<std::size_t>(a) * bins + bin];
        }
    }
    const int best = *std::max_element(votes.begin(), votes.end());
    const int threshold = std::max(3, best / 3);
    auto vote = [&](int a, int bin) {
        if (a < 0 || a >= kAngles || bin < 0 || bin >= bins) {
            return 0;
        }
        return votes[static_cast<std::size_t>(a) * bins + bin];
    };
    int chosenAngle = -1;
    int chosenBin = -1;
    double chosenOut = 0;
    for (int a = 0; a < kAngles; ++a) {
        for (int bin = 0; bin < bins; ++bin) {
            const int v = vote(a, bin);
            if (v < threshold) {
                continue;
            }
            bool peak = true;
            for (int da = -1; da <= 1 && peak; ++da) {
                for (int db = -1; db <= 1; ++db) {
                    if ((da != 0 || db != 0) && vote(a + da, bin + db) > v) {
                        peak = false;
                        break;
                    }
                }
            }
            if (!peak) {
                continue;
            }
            const double out = (bin - zero) - (centreX * cosines[a] + centreY * sines[a]);
            const bool stronger = chosenAngle >= 0 && v > vote(chosenAngle, chosenBin);
            // A run further out wins; one about as far out wins by its votes.
            if (chosenAngle < 0 || out > chosenOut + 1.5 || (out > chosenOut - 1.5 && stronger)) {
                chosenAngle = a;
                chosenBin = bin;
                chosenOut = out;
            }
        }
    }
    const double nx = cosines[chosenAngle];
    const double ny = sines[chosenAngle];
    const double d = chosenBin - zero;
    std::vector<EdgePoint> inliers;
    for (const EdgePoint& p : points) {
        if (std::abs(nx * p.x + ny * p.y - d) <= 1.5) {
            inliers.push_back(p);
        }
    }
    const auto line = fitLine(inliers, angle + (chosenAngle - kSteps) * kStep);
    if (!line) {
        return std::nullopt;
    }
    return CoarseSide{*line, inliers.size()};
}

}  // namespace

std::optional<PointD> intersection(const Line& a, const Line& b) {
    const double det = a.normalX * b.normalY - a.normalY * b.normalX;
    if (std::abs(det) < 1e-9) {
        return std::nullopt;
    }
    return PointD{(a.offset * b.normalY - a.normalY * b.offset) / det,
                  (a.normalX * b.offset - a.offset * b.normalX) / det};
}

std::optional<std::array<CoarseSide, 4>> findSides(const Region& region, int factor) {
    const std::vector<EdgePoint> points = boundaryPoints(region);
    if (points.size() < 8) {
        return std::nullopt;
    }
    // The sides of a quadrilateral seen roughly square on face four directions a quarter turn
    // apart: four times their angles agree, so the mean of 4θ gives the turn of the whole.
    double c = 0;
    double s = 0;
    for (const EdgePoint& p : points) {
        c += std::cos(4 * p.angle);
        s += std::sin(4 * p.angle);
    }
    const double turn = std::atan2(s, c) / 4;
    std::array<std::vector<EdgePoint>, 4> groups;
    for (const EdgePoint& p : points) {
        const long k = std::lround(wrapped(p.angle - turn) / (kPi / 2));
        groups[static_cast<std::size_t>((k % 4 + 4) % 4)].push_back(p);
    }
    // The group facing most nearly up is the top; the others follow clockwise.
    std::size_t top = 0;
    double mostUp = -2;
    for (std::size_t k = 0; k < 4; ++k) {
        const double up = -std::sin(turn + static_cast<double>(k) * kPi / 2);
        if (up > mostUp) {
            mostUp = up;
            top = k;
        }
    }
    double centreX = 0;
    double centreY = 0;
    for (const EdgePoint& p : points) {
        centreX += p.x;
        centreY += p.y;
    }
    centreX /= static_cast<double>(points.size());
    centreY /= static_cast<double>(points.size());

    std::array<CoarseSide, 4> sides;
    for (std::size_t side = 0; side < 4; ++side) {
        const std::size_t k = (top + side) % 4;
        const double angle = turn + static_cast<double>(k) * kPi / 2;
        auto found = outermostLine(groups[k], angle, centreX, centreY);
        if (!found) {
            return std::nullopt;
        }
        // From the box's cell units to picture pixels.
        Line& line = found->line;
        line.offset = factor * (line.offset + line.normalX * region.x0 + line.normalY * region.y0);
        sides[side] = *found;
    }
    return sides;
}

double ScreenSignal::at(const PixelView& picture, int x, int y) const {
    const std::uint8_t* pixel = picture.at(x, y);
    if (transparent) {
        return 1.0 - pixel[3] / 255.0;
    }
    double dot = 0;
    double norm = 0;
    for (int band = 0; band < 3; ++band) {
        const double span = inner[band] - outer[band];
        dot += (static_cast<double>(pixel[band]) - outer[band]) * span;
        norm += span * span;
    }
    return norm > 0 ? dot / norm : 0.0;
}

namespace {

/// Edge positions along one side: `along` is the row (or column) centre, `across` where the
/// edge crosses it.
struct EdgeSample {
    double along = 0;
    double across = 0;
};

/// How a side is walked: rows for sides closer to vertical, columns otherwise.
struct SideWalk {
    bool rows = true;
    /// +1 when the screen lies on the low side of the edge (the outward normal points to
    /// growing coordinates), -1 otherwise.
    int outward = 1;
    int first = 0;
    int last = -1;
    int limit = 0;
};

SideWalk walkOf(const PixelView& picture, const Line& line, PointD from, PointD to) {
    SideWalk walk;
    walk.rows = std::abs(line.normalX) >= std::abs(line.normalY);
    const double start = walk.rows ? std::min(from.y, to.y) : std::min(from.x, to.x);
    const double end = walk.rows ? std::max(from.y, to.y) : std::max(from.x, to.x);
    const int extent = walk.rows ? picture.height : picture.width;
    walk.first = std::max(0, static_cast<int>(std::ceil(start)));
    walk.last = std::min(extent - 1, static_cast<int>(std::floor(end)) - 1);
    walk.outward = (walk.rows ? line.normalX : line.normalY) > 0 ? 1 : -1;
    walk.limit = walk.rows ? picture.width : picture.height;
    return walk;
}

/// Where the line crosses the row (or column) centre `along`.
double acrossAt(const Line& line, const SideWalk& walk, double along) {
    return walk.rows ? (line.offset - line.normalY * along) / line.normalX
                     : (line.offset - line.normalX * along) / line.normalY;
}

/// The straight fit across = slope · along + intercept of the samples, dropping in turn those
/// that stray from it; nothing with too few samples left.
std::optional<std::pair<double, double>> robustFit(std::vector<EdgeSample> samples,
                                                   double firstTolerance) {
    std::optional<std::pair<double, double>> fit;
    double tolerance = firstTolerance;
    for (int round = 0; round < 5; ++round) {
        if (samples.size() < 4) {
            return std::nullopt;
        }
        double sa = 0;
        double sc = 0;
        double saa = 0;
        double sac = 0;
        for (const EdgeSample& s : samples) {
            sa += s.along;
            sc += s.across;
            saa += s.along * s.along;
            sac += s.along * s.across;
        }
        const double n = static_cast<double>(samples.size());
        const double det = n * saa - sa * sa;
        if (std::abs(det) < 1e-9) {
            return std::nullopt;
        }
        const double slope = (n * sac - sa * sc) / det;
        const double intercept = (sc - slope * sa) / n;
        fit = {slope, intercept};
        std::vector<double> residuals;
        residuals.reserve(samples.size());
        for (const EdgeSample& s : samples) {
            residuals.push_back(std::abs(s.across - (slope * s.along + intercept)));
        }
        std::vector<double> sorted = residuals;
        std::nth_element(sorted.begin(),
                         sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                         sorted.end());
        const double spread = 1.4826 * sorted[sorted.size() / 2];
        tolerance = std::min(tolerance, std::max(0.3, 3 * spread));
        std::vector<EdgeSample> kept;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (residuals[i] <= tolerance) {
                kept.push_back(samples[i]);
            }
        }
        if (kept.size() == samples.size()) {
            break;
        }
        samples = std::move(kept);
    }
    return fit;
}

Line lineOf(const std::pair<double, double>& fit, const SideWalk& walk) {
    // across − slope · along − intercept = 0, turned so that the normal points outwards.
    const double length = std::hypot(1.0, fit.first);
    const double sign = walk.outward;
    const double na = -fit.first / length * sign;
    const double nc = 1.0 / length * sign;
    const double offset = fit.second / length * sign;
    return walk.rows ? Line{nc, na, offset} : Line{na, nc, offset};
}

/// The signal at position `across` of the walk's row (or column) `along`.
double signalAt(const PixelView& picture, const ScreenSignal& signal, const SideWalk& walk,
                int along, int across) {
    return walk.rows ? signal.at(picture, across, along) : signal.at(picture, along, across);
}

/// Edge positions where the signal, read from inside outwards, first falls below one half.
std::vector<EdgeSample> halfwayCrossings(const PixelView& picture, const Line& estimate,
                                         const SideWalk& walk, const ScreenSignal& signal,
                                         double radius) {
    std::vector<EdgeSample> samples;
    for (int along = walk.first; along <= walk.last; ++along) {
        const double centre = acrossAt(estimate, walk, along + 0.5);
        // Pixel index k has its centre at k + 0.5.
        const int inside = static_cast<int>(std::floor(centre - walk.outward * radius));
        const int outside = static_cast<int>(std::floor(centre + walk.outward * radius));
        if (std::min(inside, outside) < 0 || std::max(inside, outside) >= walk.limit) {
            continue;
        }
        bool lit = false;
        double previous = 0;
        for (int k = inside; k != outside + walk.outward; k += walk.outward) {
            const double value = signalAt(picture, signal, walk, along, k);
            if (lit && value < 0.5) {
                const double step = (previous - 0.5) / (previous - value);
                samples.push_back({along + 0.5, k - walk.outward + 0.5 + walk.outward * step});
                break;
            }
            lit = value >= 0.5;
            previous = value;
        }
    }
    return samples;
}

/// Edge positions from the area the screen covers in a few pixels around the fitted edge: on
/// an anti-aliased straight edge the covered area is exactly the distance from the window's
/// inner end to the edge.
std::vector<EdgeSample> coveredAreas(const PixelView& picture, const Line& fitted,
                                     const SideWalk& walk, const ScreenSignal& signal,
                                     const std::vector<EdgeSample>& rows) {
    constexpr int kHalfWindow = 2;
    std::vector<EdgeSample> samples;
    for (const EdgeSample& row : rows) {
        const int along = static_cast<int>(std::floor(row.along));
        const int centre = static_cast<int>(std::floor(acrossAt(fitted, walk, row.along)));
        const int low = centre - kHalfWindow;
        const int high = centre + kHalfWindow;
        if (low < 0 || high >= walk.limit) {
            continue;
        }
        double covered = 0;
        for (int k = low; k <= high; ++k) {
            covered += signalAt(picture, signal, walk, along, k);
        }
        const double edge = walk.outward > 0 ? low + covered : high + 1 - covered;
        samples.push_back({row.along, edge});
    }
    return samples;
}

/// The median colour of the pixels `distance` pixels from the edge (outwards when positive).
Colour colourBeside(const PixelView& picture, const Line& fitted, const SideWalk& walk,
                    const std::vector<EdgeSample>& rows, double distance) {
    std::array<std::vector<float>, 3> bands;
    for (const EdgeSample& row : rows) {
        const int along = static_cast<int>(std::floor(row.along));
        const int k = static_cast<int>(
            std::floor(acrossAt(fitted, walk, row.along) + walk.outward * distance));
        if (k < 0 || k >= walk.limit) {
            continue;
        }
        const std::uint8_t* pixel = walk.rows ? picture.at(k, along) : picture.at(along, k);
        for (int band = 0; band < 3; ++band) {
            bands[band].push_back(pixel[band]);
        }
    }
    Colour median{};
    for (int band = 0; band < 3; ++band) {
        auto& values = bands[band];
        if (values.empty()) {
            continue;
        }
        std::nth_element(values.begin(),
                         values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                         values.end());
        median[band] = values[values.size() / 2];
    }
    return median;
}

/// The samples that lie within `tolerance` of the fit.
std::vector<EdgeSample> nearFit(const std::vector<EdgeSample>& samples,
                                const std::pair<double, double>& fit, double tolerance) {
    std::vector<EdgeSample> kept;
    for (const EdgeSample& s : samples) {
        if (std::abs(s.across - (fit.first * s.along + fit.second)) <= tolerance) {
            kept.push_back(s);
        }
    }
    return kept;
}

}  // namespace

std::optional<MeasuredSide> refineSide(const PixelView& picture, const Line& estimate, PointD from,
                                       PointD to, ScreenSignal signal, double searchRadius) {
    const SideWalk walk = walkOf(picture, estimate, from, to);
    auto crossings = halfwayCrossings(picture, estimate, walk, signal, searchRadius);
    auto fit = robustFit(crossings, searchRadius);
    if (!fit) {
        return std::nullopt;
    }
    if (!signal.transparent) {
        // The colours right at this side, measured past the anti-aliased edge and the ringing
        // of compression.
        const auto straight = nearFit(crossings, *fit, 0.75);
        const Line fitted = lineOf(*fit, walk);
        signal.inner = colourBeside(picture, fitted, walk, straight, -3.5);
        signal.outer = colourBeside(picture, fitted, walk, straight, 2.5);
        crossings = halfwayCrossings(picture, fitted, walk, signal, 3.5);
        fit = robustFit(crossings, 1.5);
        if (!fit) {
            return std::nullopt;
        }
    }
    const auto straight = nearFit(crossings, *fit, 0.75);
    const auto areas = coveredAreas(picture, lineOf(*fit, walk), walk, signal, straight);
    if (const auto refined = robustFit(areas, 1.0)) {
        return MeasuredSide{lineOf(*refined, walk), signal};
    }
    return MeasuredSide{lineOf(*fit, walk), signal};
}

}  // namespace corvisto::frames
