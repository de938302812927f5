// Private to src/frames: the four straight sides of a screen region, found on the cells and
// then measured on the full-resolution pixels.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "common/Geometry.h"
#include "frames/PixelGrid_p.h"
#include "frames/Regions_p.h"

namespace corvisto::frames {

/// A line through the picture: the points p with normal · p = offset. The normal has unit
/// length and points out of the screen, so a positive distance lies outside. Coordinates are
/// picture pixels, (0, 0) the top-left corner of the first pixel, y down.
struct Line {
    double normalX = 0;
    double normalY = 0;
    double offset = 0;

    double distance(PointD p) const { return normalX * p.x + normalY * p.y - offset; }
};

/// Where two lines cross; nothing for (nearly) parallel lines.
std::optional<PointD> intersection(const Line& a, const Line& b);

/// The sides in the order the corners are named: top, right, bottom, left.
enum SideIndex : std::size_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

/// One side of a region as the cells show it.
struct CoarseSide {
    Line line;
    /// How many boundary cells lie on the line.
    std::size_t support = 0;
};

/// The four sides of a region (top, right, bottom, left), each the outermost straight run of
/// its boundary facing that way, so that a notch or a device lying over part of the screen
/// does not pull a side inwards. Nothing when a side has no straight run at all.
std::optional<std::array<CoarseSide, 4>> findSides(const Region& region, int factor);

/// How much a pixel belongs to the screen: 1 inside, 0 outside, the covered fraction on an
/// anti-aliased edge.
struct ScreenSignal {
    /// Transparent holes read the alpha channel; painted screens the colour.
    bool transparent = true;
    Colour inner{};
    Colour outer{};

    double at(const PixelView& picture, int x, int y) const;
};

/// The side measured at full resolution: along the side from `from` to `to`, each row (or
/// column) gives the edge's position where the signal crosses one half, refined by the covered
/// area around it; a robust straight fit ignores rows that a notch, a rounded corner or a
/// covering device spoils. `searchRadius` is how far from `estimate` the edge may lie. For
/// painted screens the colours inside and outside are measured along the side itself.
struct MeasuredSide {
    Line line;
    /// The signal as measured along this side (painted screens: the colours beside it).
    ScreenSignal signal;
};
std::optional<MeasuredSide> refineSide(const PixelView& picture, const Line& estimate, PointD from,
                                       PointD to, ScreenSignal signal, double searchRadius);

}  // namespace corvisto::frames
