/*
 * Groups equal cells of a row-major grid into 4-connected components, then cuts one component out
 * into its own box and sorts the rest of that box into outside and enclosed holes. Both steps
 * share one stack-based flood fill, whose callers keep the record of visited cells in their own
 * arrays. Labels come first: regionOf reads a component's bounds and cell labels from them, so it
 * needs the same grid width they were built with. Cells in a Region are indexed within the box,
 * while its origin and hole centres are in grid coordinates.
 */
#include <algorithm>

#include "frames/Regions_p.h"

namespace corvisto::frames {
namespace {

/// Visits the 4-connected cells reachable from `start` for which `accept(index)` holds, marking
/// each visited one through `accept`'s side effects; `visit` sees every cell taken.
template <typename Accept, typename Visit>
void floodFill(int width, int height, std::size_t start, std::vector<std::size_t>& stack,
               Accept&& accept, Visit&& visit) {
    // The caller must mark `start` beforehand, since `accept` is not asked about it first. The
    // stack is passed in so that repeated fills reuse its memory.
    stack.clear();
    stack.push_back(start);
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        visit(i);
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        const std::size_t w = static_cast<std::size_t>(width);
        // The column tests stop a step from wrapping between the end of one row and the start of
        // the next. `accept` marks a cell as it is pushed, not when it is popped, so no cell is
        // stacked twice.
        if (x > 0 && accept(i - 1)) {
            stack.push_back(i - 1);
        }
        if (x + 1 < width && accept(i + 1)) {
            stack.push_back(i + 1);
        }
        if (y > 0 && accept(i - w)) {
            stack.push_back(i - w);
        }
        if (y + 1 < height && accept(i + w)) {
            stack.push_back(i + w);
        }
    }
}

}  // namespace

Labels labelComponents(int width, int height, const std::vector<std::uint8_t>& member) {
    Labels labels;
    labels.label.assign(member.size(), -1);
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < member.size(); ++start) {
        // Each unlabelled member found by the scan starts a new component, so ids follow the
        // row-major order of first cells.
        if (!member[start] || labels.label[start] >= 0) {
            continue;
        }
        const int id = static_cast<int>(labels.components.size());
        Component component;
        // The minima start past the last column and row so that the first visited cell replaces
        // them; the maxima can start at their default of 0.
        component.minX = width;
        component.minY = height;
        labels.label[start] = id;
        floodFill(
            width, height, start, stack,
            [&](std::size_t i) {
                if (!member[i] || labels.label[i] >= 0) {
                    return false;
                }
                labels.label[i] = id;
                return true;
            },
            [&](std::size_t i) {
                const int x = static_cast<int>(i % static_cast<std::size_t>(width));
                const int y = static_cast<int>(i / static_cast<std::size_t>(width));
                ++component.area;
                component.minX = std::min(component.minX, x);
                component.maxX = std::max(component.maxX, x);
                component.minY = std::min(component.minY, y);
                component.maxY = std::max(component.maxY, y);
                component.touchesBorder = component.touchesBorder || x == 0 || y == 0 ||
                                          x == width - 1 || y == height - 1;
            });
        labels.components.push_back(component);
    }
    return labels;
}

std::size_t Region::filledArea() const {
    return static_cast<std::size_t>(std::count_if(
        cells.begin(), cells.end(), [](RegionCell cell) { return cell != RegionCell::Outside; }));
}

Region regionOf(const Labels& labels, int which, int gridWidth) {
    const Component& component = labels.components[static_cast<std::size_t>(which)];
    Region region;
    // The extra ring of cells lets the outside connect all round the component. Columns 5 to 7
    // give x0 = 4 and width 5, covering 4 to 8. For a component on the grid's border the origin
    // can be -1.
    region.x0 = component.minX - 1;
    region.y0 = component.minY - 1;
    region.width = component.maxX - component.minX + 3;
    region.height = component.maxY - component.minY + 3;
    region.memberArea = component.area;
    const std::size_t count = static_cast<std::size_t>(region.width) * region.height;
    // Hole doubles as "not yet reached" until the outside has been filled in.
    region.cells.assign(count, RegionCell::Hole);
    for (int y = component.minY; y <= component.maxY; ++y) {
        for (int x = component.minX; x <= component.maxX; ++x) {
            const std::size_t gridIndex = static_cast<std::size_t>(y) * gridWidth + x;
            // Comparing with `which` leaves cells of other components inside this box as
            // non-members, so an enclosed one becomes part of a hole.
            if (labels.label[gridIndex] == which) {
                region.cells[region.index(x, y)] = RegionCell::Member;
            }
        }
    }
    // What the outer ring of the box reaches without crossing the component is outside; the
    // rest of the non-member cells are enclosed.
    std::vector<std::size_t> stack;
    auto reachOutside = [&](std::size_t start) {
        if (region.cells[start] != RegionCell::Hole) {
            return;
        }
        region.cells[start] = RegionCell::Outside;
        floodFill(
            region.width, region.height, start, stack,
            [&](std::size_t i) {
                if (region.cells[i] != RegionCell::Hole) {
                    return false;
                }
                region.cells[i] = RegionCell::Outside;
                return true;
            },
            [](std::size_t) {});
    };
    // The ring holds no members, so repeated corners and cells already reached return at once.
    for (int x = 0; x < region.width; ++x) {
        reachOutside(static_cast<std::size_t>(x));
        reachOutside(static_cast<std::size_t>(region.height - 1) * region.width + x);
    }
    for (int y = 0; y < region.height; ++y) {
        reachOutside(static_cast<std::size_t>(y) * region.width);
        reachOutside(static_cast<std::size_t>(y) * region.width + region.width - 1);
    }
    // Holes keep their cell value, so visits are recorded separately here.
    std::vector<std::uint8_t> seen(count, 0);
    for (std::size_t start = 0; start < count; ++start) {
        if (region.cells[start] != RegionCell::Hole || seen[start]) {
            continue;
        }
        RegionHole hole;
        seen[start] = 1;
        floodFill(
            region.width, region.height, start, stack,
            [&](std::size_t i) {
                if (region.cells[i] != RegionCell::Hole || seen[i]) {
                    return false;
                }
                seen[i] = 1;
                return true;
            },
            [&](std::size_t i) { hole.cells.push_back(i); });
        hole.area = hole.cells.size();
        double sumX = 0;
        double sumY = 0;
        for (const std::size_t i : hole.cells) {
            const std::size_t column = i % static_cast<std::size_t>(region.width);
            const std::size_t row = i / static_cast<std::size_t>(region.width);
            // Half a cell is added to use cell centres. With x0 = 4, one cell each in box columns
            // 2 and 3 average to 3.0, giving centreX = 7, the middle of grid columns 6 and 7. The
            // area is at least 1, as the start cell is visited.
            sumX += static_cast<double>(column) + 0.5;
            sumY += static_cast<double>(row) + 0.5;
        }
        hole.centreX = region.x0 + sumX / static_cast<double>(hole.area);
        hole.centreY = region.y0 + sumY / static_cast<double>(hole.area);
        region.holes.push_back(std::move(hole));
    }
    return region;
}

}  // namespace corvisto::frames
