// Private to src/frames: connected regions of cells, and one region cut out with its holes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvisto::frames {

/// A 4-connected group of member cells.
struct Component {
    std::size_t area = 0;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    bool touchesBorder = false;
};

/// Every member cell's component (index into `components`), -1 for cells that are not members.
struct Labels {
    std::vector<int> label;
    std::vector<Component> components;
};

Labels labelComponents(int width, int height, const std::vector<std::uint8_t>& member);

/// What a cell of a region's box is.
enum class RegionCell : std::uint8_t {
    Outside,
    /// A cell of the component itself.
    Member,
    /// Enclosed by the component but not part of it: a mark or a cut-out.
    Hole,
};

/// One enclosed hole of a region.
struct RegionHole {
    std::size_t area = 0;
    /// Centre in the grid's cell coordinates.
    double centreX = 0;
    double centreY = 0;
    /// The hole's cells, as indices into the region's box.
    std::vector<std::size_t> cells;
};

/// One component in its own box of cells (its bounding box grown by one cell on every side),
/// with the holes it encloses.
struct Region {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    std::vector<RegionCell> cells;
    std::vector<RegionHole> holes;
    std::size_t memberArea = 0;

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x - x0);
    }
    bool inBox(int x, int y) const {
        return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
    }
    /// Whether the cell (grid coordinates) is the component or one of its holes.
    bool filled(int x, int y) const {
        return inBox(x, y) && cells[index(x, y)] != RegionCell::Outside;
    }
    std::size_t filledArea() const;
};

/// The component `which` of `labels` (a grid of `gridWidth` cells per row) with its holes.
Region regionOf(const Labels& labels, int which, int gridWidth);

}  // namespace corvisto::frames
