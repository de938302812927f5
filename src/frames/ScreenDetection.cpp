#include "frames/ScreenDetection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "frames/PixelGrid_p.h"
#include "frames/Regions_p.h"
#include "frames/SideLines_p.h"

namespace corvisto::frames {
namespace {

/// The search runs on cells at most this many to the longer side; sides are then measured on
/// the full-resolution pixels.
constexpr int kCellsOnLongerSide = 1000;
/// Colour change per cell, in levels of 255, below which a cell counts as flat.
constexpr float kFlatStep = 6.0f;
/// Painted screens differ from what surrounds them by at least this many levels.
constexpr double kMinimumContrast = 24.0;
/// A side's straight run covers at least this share of the side: a notch takes half of one,
/// status-bar marks close to it take more.
constexpr double kMinimumSideSupport = 0.1;
/// At most this share of a region may lie outside its quadrilateral.
constexpr double kLargestOverhang = 0.02;
/// The smallest screens, as shares of the picture: holes are plainly screens, while a small
/// flat patch is as likely a lens, a logo or a button.
constexpr double kSmallestHole = 0.0005;
constexpr double kSmallestPainted = 0.004;
/// Enclosed marks up to this share of a painted screen are its content (status bar, text);
/// larger enclosed parts must be a notch or island near the middle of an edge.
constexpr double kLargestMark = 0.01;
constexpr double kLargestCutouts = 0.08;

double quadArea(const ScreenCorners& q) {
    const std::array<PointD, 4> p{q.tl, q.tr, q.br, q.bl};
    double twice = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const PointD& a = p[i];
        const PointD& b = p[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

bool isConvex(const ScreenCorners& q) {
    const std::array<PointD, 4> p{q.tl, q.tr, q.br, q.bl};
    for (std::size_t i = 0; i < 4; ++i) {
        const PointD& a = p[i];
        const PointD& b = p[(i + 1) % 4];
        const PointD& c = p[(i + 2) % 4];
        // Clockwise on screen (y down) means a positive cross product at every corner.
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0) {
            return false;
        }
    }
    return true;
}

std::optional<ScreenCorners> cornersOf(const std::array<Line, 4>& sides) {
    const auto tl = intersection(sides[kTop], sides[kLeft]);
    const auto tr = intersection(sides[kTop], sides[kRight]);
    const auto br = intersection(sides[kBottom], sides[kRight]);
    const auto bl = intersection(sides[kBottom], sides[kLeft]);
    if (!tl || !tr || !br || !bl) {
        return std::nullopt;
    }
    ScreenCorners corners{*tl, *tr, *br, *bl};
    if (!isConvex(corners)) {
        return std::nullopt;
    }
    return corners;
}

double distanceBetween(PointD a, PointD b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The share of the region's cells that lie more than a cell outside the sides.
double overhang(const Region& region, const std::array<Line, 4>& sides, int factor) {
    std::size_t outside = 0;
    std::size_t total = 0;
    for (int y = region.y0; y < region.y0 + region.height; ++y) {
        for (int x = region.x0; x < region.x0 + region.width; ++x) {
            if (!region.filled(x, y)) {
                continue;
            }
            ++total;
            const PointD centre{(x + 0.5) * factor, (y + 0.5) * factor};
            outside +=
                std::any_of(sides.begin(), sides.end(),
                            [&](const Line& side) { return side.distance(centre) > 1.0 * factor; })
                    ? 1
                    : 0;
        }
    }
    return total > 0 ? static_cast<double>(outside) / static_cast<double>(total) : 1.0;
}

/// A screen found on the cells, on its way to being measured.
struct Candidate {
    Region region;
    ScreenKind kind = ScreenKind::Hole;
    std::array<Line, 4> sides;
    ScreenCorners corners;
    ScreenSignal signal;
    /// Per cell of the region's box: lit screen (the component and the marks it encloses).
    std::vector<std::uint8_t> lit;
};

/// Whether what a painted region encloses fits a screen: small marks anywhere, and at most a
/// few larger cut-outs (notch, camera island) near the middle of an edge. A device's back,
/// with its camera block in a corner or its logo in the middle, fails. Marks join the lit
/// screen.
bool acceptEnclosures(const Region& region, std::vector<std::uint8_t>& lit) {
    const double filled = static_cast<double>(region.filledArea());
    const double minX = region.x0 + 1.0;
    const double minY = region.y0 + 1.0;
    const double width = region.width - 2.0;
    const double height = region.height - 2.0;
    double cutouts = 0;
    for (const RegionHole& hole : region.holes) {
        const double share = static_cast<double>(hole.area) / filled;
        if (share <= kLargestMark) {
            for (const std::size_t i : hole.cells) {
                lit[i] = 1;
            }
            continue;
        }
        cutouts += share;
        const double fromLeft = (hole.centreX - minX) / width;
        const double fromTop = (hole.centreY - minY) / height;
        const bool nearMiddle = std::abs(fromLeft - 0.5) < 0.12 || std::abs(fromTop - 0.5) < 0.12;
        const bool nearEdge = std::min({fromLeft, fromTop, 1 - fromLeft, 1 - fromTop}) < 0.15;
        if (!nearMiddle || !nearEdge) {
            return false;
        }
    }
    return cutouts <= kLargestCutouts;
}

/// What a painted region looks like against what surrounds it.
struct Surroundings {
    /// The mean colour of the region's member cells.
    Colour inside{};
    /// The median colour of the cells just around it.
    Colour around{};
    /// The share of those cells that are opaque: a screen is enclosed by its device's body.
    double opaqueShare = 0;
};

Surroundings surroundingsOf(const CellGrid& cells, const Region& region) {
    Colour inside{};
    std::size_t count = 0;
    std::size_t opaque = 0;
    std::array<std::vector<float>, 3> ring;
    constexpr int kReach = 4;
    for (int y = region.y0 - kReach; y < region.y0 + region.height + kReach; ++y) {
        for (int x = region.x0 - kReach; x < region.x0 + region.width + kReach; ++x) {
            if (!cells.contains(x, y)) {
                continue;
            }
            const Colour& c = cells.colour[cells.index(x, y)];
            if (region.inBox(x, y) && region.cells[region.index(x, y)] == RegionCell::Member) {
                for (int band = 0; band < 3; ++band) {
                    inside[band] += c[band];
                }
                ++count;
                continue;
            }
            if (region.filled(x, y)) {
                continue;
            }
            // Past the cells where the colour changes: 3 to 4 cells from the region.
            bool near = false;
            bool besideFilled = false;
            for (int dy = -kReach; dy <= kReach; ++dy) {
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    if (region.filled(x + dx, y + dy)) {
                        const bool close = std::abs(dx) <= 2 && std::abs(dy) <= 2;
                        near = near || close;
                        besideFilled = besideFilled || !close;
                    }
                }
            }
            besideFilled = besideFilled && !near;
            if (besideFilled) {
                for (int band = 0; band < 3; ++band) {
                    ring[band].push_back(c[band]);
                }
                opaque += cells.alpha[cells.index(x, y)] >= 0.99f ? 1 : 0;
            }
        }
    }
    for (float& band : inside) {
        band /= static_cast<float>(std::max<std::size_t>(count, 1));
    }
    Colour around{};
    for (int band = 0; band < 3; ++band) {
        auto& values = ring[band];
        if (!values.empty()) {
            std::nth_element(values.begin(),
                             values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                             values.end());
            around[band] = values[values.size() / 2];
        }
    }
    const double ringSize = static_cast<double>(std::max<std::size_t>(ring[0].size(), 1));
    return {inside, around, static_cast<double>(opaque) / ringSize};
}

double colourDistance(const Colour& a, const Colour& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

/// The region as a screen, its sides found on the cells and measured on the pixels; nothing
/// when it is not shaped like one.
std::optional<Candidate> examine(const PixelView& picture, const CellGrid& cells, Region region,
                                 ScreenKind kind) {
    Candidate candidate;
    candidate.kind = kind;
    candidate.lit.resize(region.cells.size());
    for (std::size_t i = 0; i < region.cells.size(); ++i) {
        candidate.lit[i] = region.cells[i] == RegionCell::Member ? 1 : 0;
    }
    if (kind == ScreenKind::Painted) {
        if (!acceptEnclosures(region, candidate.lit)) {
            return std::nullopt;
        }
        const Surroundings surroundings = surroundingsOf(cells, region);
        if (surroundings.opaqueShare < 0.9 ||
            colourDistance(surroundings.inside, surroundings.around) < kMinimumContrast) {
            return std::nullopt;
        }
        candidate.signal = ScreenSignal{false, surroundings.inside, surroundings.around};
    }
    const int f = cells.factor;
    const auto coarse = findSides(region, f);
    if (!coarse) {
        return std::nullopt;
    }
    std::array<Line, 4> lines;
    for (std::size_t side = 0; side < 4; ++side) {
        lines[side] = (*coarse)[side].line;
    }
    const auto rough = cornersOf(lines);
    if (!rough) {
        return std::nullopt;
    }
    const std::array<std::pair<PointD, PointD>, 4> ends{
        std::pair{rough->tl, rough->tr}, std::pair{rough->tr, rough->br},
        std::pair{rough->br, rough->bl}, std::pair{rough->bl, rough->tl}};
    for (std::size_t side = 0; side < 4; ++side) {
        const double length = distanceBetween(ends[side].first, ends[side].second) / f;
        if (static_cast<double>((*coarse)[side].support) < kMinimumSideSupport * length) {
            return std::nullopt;
        }
    }
    // The region must fill its quadrilateral (holes may be partly covered by another device;
    // painted screens are whole) and stay inside it.
    const double fill = static_cast<double>(region.filledArea()) * f * f / quadArea(*rough);
    if (fill > 1.1 || fill < (kind == ScreenKind::Hole ? 0.5 : 0.85) ||
        overhang(region, lines, f) > kLargestOverhang) {
        return std::nullopt;
    }
    // The flat cells of a painted screen stop about two cells short of its edge, where the
    // colour starts to change.
    const bool painted = kind == ScreenKind::Painted;
    const double shortfall = painted ? 2.0 * f : 0.0;
    std::vector<ScreenSignal> measuredSignals;
    for (std::size_t side = 0; side < 4; ++side) {
        Line estimate = lines[side];
        estimate.offset += shortfall;
        if (const auto measured = refineSide(picture, estimate, ends[side].first, ends[side].second,
                                             candidate.signal, shortfall + f + 3.0)) {
            lines[side] = measured->line;
            measuredSignals.push_back(measured->signal);
        }
    }
    if (painted && !measuredSignals.empty()) {
        // The mask's edges follow the colours measured right at the sides.
        ScreenSignal mean{false, {}, {}};
        for (const ScreenSignal& measured : measuredSignals) {
            for (int band = 0; band < 3; ++band) {
                const auto count = static_cast<float>(measuredSignals.size());
                mean.inner[band] += measured.inner[band] / count;
                mean.outer[band] += measured.outer[band] / count;
            }
        }
        candidate.signal = mean;
    }
    const auto corners = cornersOf(lines);
    if (!corners) {
        return std::nullopt;
    }
    candidate.sides = lines;
    candidate.corners = *corners;
    candidate.region = std::move(region);
    return candidate;
}

/// Adds one screen to the mask: inside its quadrilateral (grown by a pixel), the lit cells'
/// inner part is fully on and the rest follows the pixels' screen signal, so edges, rounded
/// corners, notches and islands keep their anti-aliased outline.
void paintMask(const PixelView& picture, int factor, const Candidate& screen,
               std::vector<std::uint8_t>& mask) {
    const Region& region = screen.region;
    auto lit = [&](int cx, int cy) {
        return region.inBox(cx, cy) && screen.lit[region.index(cx, cy)] != 0;
    };
    const ScreenCorners& q = screen.corners;
    const double minX = std::min({q.tl.x, q.tr.x, q.br.x, q.bl.x}) - 1;
    const double maxX = std::max({q.tl.x, q.tr.x, q.br.x, q.bl.x}) + 1;
    const double minY = std::min({q.tl.y, q.tr.y, q.br.y, q.bl.y}) - 1;
    const double maxY = std::max({q.tl.y, q.tr.y, q.br.y, q.bl.y}) + 1;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(picture.width, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(picture.height, static_cast<int>(std::ceil(maxY)));
    // Whether each cell of the current cell row and its eight neighbours are all lit: worked
    // out once per cell row, not for each of its pixels.
    const int cx0 = x0 / factor;
    std::vector<char> interior(static_cast<std::size_t>(std::max(0, x1 - x0)) / factor + 2, 0);
    int interiorRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int cy = y / factor;
        if (cy != interiorRow) {
            interiorRow = cy;
            for (std::size_t i = 0; i < interior.size(); ++i) {
                const int cx = cx0 + static_cast<int>(i);
                interior[i] = static_cast<char>(lit(cx, cy) && lit(cx - 1, cy) && lit(cx + 1, cy) &&
                                                lit(cx, cy - 1) && lit(cx, cy + 1) &&
                                                lit(cx - 1, cy - 1) && lit(cx + 1, cy - 1) &&
                                                lit(cx - 1, cy + 1) && lit(cx + 1, cy + 1));
            }
        }
        for (int x = x0; x < x1; ++x) {
            const PointD centre{x + 0.5, y + 0.5};
            bool inside = true;
            for (const Line& side : screen.sides) {
                if (side.distance(centre) > 1.0) {
                    inside = false;
                    break;
                }
            }
            if (!inside) {
                continue;
            }
            std::uint8_t value = 255;
            if (!interior[static_cast<std::size_t>(x / factor - cx0)]) {
                value = static_cast<std::uint8_t>(
                    std::lround(std::clamp(screen.signal.at(picture, x, y), 0.0, 1.0) * 255));
            }
            auto& out = mask[static_cast<std::size_t>(y) * picture.width + x];
            out = std::max(out, value);
        }
    }
}

/// Whether much of `front`'s lit region lies inside `back`'s quadrilateral: then `front`'s
/// device lies over part of `back`'s screen.
bool liesInFront(const Candidate& front, const Candidate& back, int factor) {
    const Region& region = front.region;
    std::size_t inside = 0;
    std::size_t total = 0;
    for (int y = region.y0; y < region.y0 + region.height; ++y) {
        for (int x = region.x0; x < region.x0 + region.width; ++x) {
            if (region.cells[region.index(x, y)] != RegionCell::Member) {
                continue;
            }
            ++total;
            const PointD centre{(x + 0.5) * factor, (y + 0.5) * factor};
            bool within = true;
            for (const Line& side : back.sides) {
                if (side.distance(centre) > -2.0 * factor) {
                    within = false;
                    break;
                }
            }
            inside += within ? 1 : 0;
        }
    }
    return total > 0 && static_cast<double>(inside) > 0.02 * static_cast<double>(total);
}

/// The catalogue's order, highest zIndex first: larger screens first, except that a screen
/// whose device covers part of another screen comes before it, so that its picture is drawn
/// over the other's.
std::vector<std::size_t> catalogueOrder(const std::vector<Candidate>& screens, int factor) {
    std::vector<std::size_t> order(screens.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return screens[a].region.filledArea() > screens[b].region.filledArea();
    });
    // Covering never runs in a circle between real screens; the bound only guards odd input.
    for (std::size_t round = 0; round < screens.size() * screens.size(); ++round) {
        bool moved = false;
        for (std::size_t p = 0; p < order.size() && !moved; ++p) {
            for (std::size_t q = p + 1; q < order.size(); ++q) {
                if (liesInFront(screens[order[q]], screens[order[p]], factor)) {
                    const std::size_t front = order[q];
                    order.erase(order.begin() + static_cast<std::ptrdiff_t>(q));
                    order.insert(order.begin() + static_cast<std::ptrdiff_t>(p), front);
                    moved = true;
                    break;
                }
            }
        }
        if (!moved) {
            break;
        }
    }
    return order;
}

/// Whether `inner` lies in a hole of `outer`: a camera island painted on a screen.
bool enclosedBy(const Candidate& inner, const Candidate& outer) {
    const Region& a = inner.region;
    const int x = a.x0 + a.width / 2;
    const int y = a.y0 + a.height / 2;
    return outer.region.inBox(x, y) &&
           outer.region.cells[outer.region.index(x, y)] == RegionCell::Hole;
}

/// Every screen-shaped region of one kind of cell.
void collect(const PixelView& picture, const CellGrid& cells,
             const std::vector<std::uint8_t>& members, ScreenKind kind,
             std::vector<Candidate>& found) {
    const Labels labels = labelComponents(cells.width, cells.height, members);
    const double total = static_cast<double>(cells.width) * cells.height;
    const auto smallest = static_cast<std::size_t>(
        std::max(48.0, total * (kind == ScreenKind::Hole ? kSmallestHole : kSmallestPainted)));
    for (std::size_t i = 0; i < labels.components.size(); ++i) {
        const Component& component = labels.components[i];
        if (component.touchesBorder || component.area < smallest) {
            continue;
        }
        if (auto candidate =
                examine(picture, cells, regionOf(labels, static_cast<int>(i), cells.width), kind)) {
            found.push_back(std::move(*candidate));
        }
    }
}

}  // namespace

Result<ScreenDetection> detectScreens(const Raster& picture) {
    if (picture.depth() != ComponentDepth::Eight || picture.width() < 3 || picture.height() < 3) {
        return fail(ErrorKind::InvalidInput, kFramesDomain, kUnreadablePictureCode,
                    "Screens are searched in pictures of 8 bits per component.");
    }
    const PixelView view{picture.width(), picture.height(), picture.bytesPerRow(),
                         picture.bytes().data()};
    const CellGrid cells = shrinkToCells(view, kCellsOnLongerSide);
    const CellClasses classes = classifyCells(cells, kFlatStep);
    std::vector<Candidate> candidates;
    collect(view, cells, classes.transparent, ScreenKind::Hole, candidates);
    std::vector<Candidate> painted;
    collect(view, cells, classes.flat, ScreenKind::Painted, painted);
    for (const Candidate& candidate : painted) {
        if (std::none_of(painted.begin(), painted.end(), [&](const Candidate& other) {
                return &other != &candidate && enclosedBy(candidate, other);
            })) {
            candidates.push_back(candidate);
        }
    }
    if (candidates.empty()) {
        return fail(ErrorKind::NotFound, kFramesDomain, kNoScreenFoundCode,
                    "No screen found: the picture has no transparent or evenly coloured screen "
                    "enclosed by a device. Place the screen's corners by hand.");
    }
    ScreenDetection detection;
    detection.width = view.width;
    detection.height = view.height;
    detection.mask.assign(static_cast<std::size_t>(view.width) * view.height, 0);
    for (const std::size_t i : catalogueOrder(candidates, cells.factor)) {
        const Candidate& screen = candidates[i];
        paintMask(view, cells.factor, screen, detection.mask);
        const double area =
            static_cast<double>(screen.region.filledArea()) * cells.factor * cells.factor;
        detection.screens.push_back({screen.corners, screen.kind, area});
    }
    return detection;
}

}  // namespace corvisto::frames
