/*
 * Reduces a picture to a coarse grid of cells and sorts the cells into transparent, flat or
 * neither. shrinkToCells() averages square blocks of pixels into an alpha and a colour per cell;
 * classifyCells() then takes that grid, smooths its colours and measures how fast they change from
 * cell to cell.
 */
#include <algorithm>
#include <cmath>

#include "frames/PixelGrid_p.h"

namespace corvisto::frames {

CellGrid shrinkToCells(const PixelView& picture, int longestSide) {
    CellGrid cells;
    const int longer = std::max(picture.width, picture.height);
    // Rounded up so the grid's longer side stays within `longestSide`: 1001 pixels at 1000 give
    // factor 2 and 501 cells, the last covering one column. A small picture keeps factor 1.
    cells.factor = std::max(1, (longer + longestSide - 1) / longestSide);
    const int f = cells.factor;
    cells.width = (picture.width + f - 1) / f;
    cells.height = (picture.height + f - 1) / f;
    const std::size_t count = static_cast<std::size_t>(cells.width) * cells.height;
    cells.alpha.assign(count, 0.0f);
    cells.colour.assign(count, Colour{});

    // One pass over the rows, summing each row's pixels into its row of cells.
    std::vector<std::array<std::uint32_t, 5>> sums(static_cast<std::size_t>(cells.width));
    for (int cy = 0; cy < cells.height; ++cy) {
        std::fill(sums.begin(), sums.end(), std::array<std::uint32_t, 5>{});
        const int yEnd = std::min(picture.height, (cy + 1) * f);
        for (int y = cy * f; y < yEnd; ++y) {
            const std::uint8_t* pixel = picture.at(0, y);
            for (int x = 0; x < picture.width; ++x, pixel += 4) {
                // The slots hold three alpha-weighted colour sums, the alpha sum and the pixel
                // count. A pixel adds at most 65,025 to a slot, so 32 bits suffice for blocks up
                // to 257 x 257.
                auto& sum = sums[static_cast<std::size_t>(x / f)];
                const std::uint32_t a = pixel[3];
                sum[0] += a * pixel[0];
                sum[1] += a * pixel[1];
                sum[2] += a * pixel[2];
                sum[3] += a;
                sum[4] += 1;
            }
        }
        for (int cx = 0; cx < cells.width; ++cx) {
            const auto& sum = sums[static_cast<std::size_t>(cx)];
            const std::size_t i = cells.index(cx, cy);
            // Divided by the pixels really counted, so a partial cell at the right or bottom edge
            // isn't made paler.
            cells.alpha[i] = static_cast<float>(sum[3]) / (255.0f * static_cast<float>(sum[4]));
            // Weighting by alpha keeps the colour hidden in clear pixels out: an opaque 200 beside
            // a clear 0 averages to 200, not 100. A wholly clear cell keeps its initial colour and
            // avoids a division by zero.
            if (sum[3] > 0) {
                const float weight = static_cast<float>(sum[3]);
                cells.colour[i] = {static_cast<float>(sum[0]) / weight,
                                   static_cast<float>(sum[1]) / weight,
                                   static_cast<float>(sum[2]) / weight};
            }
        }
    }
    return cells;
}

namespace {

/// The colour averaged over the 3 × 3 cells around each cell (clamped at the edges).
std::vector<Colour> smoothed(const CellGrid& cells) {
    std::vector<Colour> out(cells.colour.size());
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            Colour sum{};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = std::clamp(x + dx, 0, cells.width - 1);
                    const int sy = std::clamp(y + dy, 0, cells.height - 1);
                    const Colour& c = cells.colour[cells.index(sx, sy)];
                    for (int band = 0; band < 3; ++band) {
                        sum[band] += c[band];
                    }
                }
            }
            for (float& band : sum) {
                band /= 9.0f;
            }
            out[cells.index(x, y)] = sum;
        }
    }
    return out;
}

}  // namespace

CellClasses classifyCells(const CellGrid& cells, float maxStep) {
    CellClasses classes;
    const std::size_t count = cells.alpha.size();
    classes.transparent.assign(count, 0);
    classes.flat.assign(count, 0);
    const std::vector<Colour> smooth = smoothed(cells);
    auto opaque = [&](int x, int y) { return cells.alpha[cells.index(x, y)] >= 0.99f; };
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            const std::size_t i = cells.index(x, y);
            // Tested before the border check, so transparent cells on the border are still marked;
            // opaque ones there lack a neighbour and stay unmarked.
            if (cells.alpha[i] < 0.5f) {
                classes.transparent[i] = 1;
                continue;
            }
            if (x == 0 || y == 0 || x == cells.width - 1 || y == cells.height - 1) {
                continue;
            }
            // A cell touching a partly clear one is no candidate for flat, which keeps the
            // device's outline out.
            if (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1) ||
                !opaque(x, y)) {
                continue;
            }
            float step = 0;
            const Colour& left = smooth[cells.index(x - 1, y)];
            const Colour& right = smooth[cells.index(x + 1, y)];
            const Colour& up = smooth[cells.index(x, y - 1)];
            const Colour& down = smooth[cells.index(x, y + 1)];
            for (int band = 0; band < 3; ++band) {
                // Left and right lie two cells apart, so half their difference is the change per
                // cell: 100 and 110 give 5. The largest over bands and directions counts, and it
                // must stay below `maxStep`.
                step = std::max({step, std::abs(right[band] - left[band]) * 0.5f,
                                 std::abs(down[band] - up[band]) * 0.5f});
            }
            classes.flat[i] = step < maxStep ? 1 : 0;
        }
    }
    return classes;
}

}  // namespace corvisto::frames
