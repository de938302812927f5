// Private to src/frames: the picture as the detector reads it, and a coarser grid of cells that
// the search for screen regions runs on before each side is measured at full resolution.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvisto::frames {

/// Straight 8-bit RGBA pixels, rows top to bottom; borrowed, not owned.
struct PixelView {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint8_t* data = nullptr;

    const std::uint8_t* at(int x, int y) const {
        return data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    }
    double alpha(int x, int y) const { return at(x, y)[3] / 255.0; }
};

using Colour = std::array<float, 3>;

/// The picture shrunk by a whole factor: each cell is the mean of `factor` × `factor` pixels.
/// Cell (i, j) covers the pixels [i·factor, (i+1)·factor) × [j·factor, (j+1)·factor).
struct CellGrid {
    int factor = 1;
    int width = 0;
    int height = 0;
    /// Mean opacity, 0...1.
    std::vector<float> alpha;
    /// Mean colour of the opaque part, 0...255.
    std::vector<Colour> colour;

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

/// The cells of the picture at the smallest whole factor that brings its longer side to at most
/// `longestSide` cells.
CellGrid shrinkToCells(const PixelView& picture, int longestSide);

/// Which cells may belong to a screen of each kind.
struct CellClasses {
    /// Mostly transparent cells.
    std::vector<std::uint8_t> transparent;
    /// Opaque cells whose colour barely changes around them.
    std::vector<std::uint8_t> flat;
};

/// Splits the cells into transparent ones and flat opaque ones: a cell is flat when the colour,
/// smoothed over its neighbours, changes by less than `maxStep` levels per cell.
CellClasses classifyCells(const CellGrid& cells, float maxStep);

}  // namespace corvisto::frames
