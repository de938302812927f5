// Private to src/render: projective (3 × 3) transforms of the plane and resampling through
// them, shared by the perspective warp and the rotation.
#pragma once

#include <array>
#include <optional>
#include <vips/vips8>

#include "common/Geometry.h"

namespace corvisto::engine {

/// A projective transform of 2-D points: (x, y) ↦ ((a x + b y + c) / w, (d x + e y + f) / w)
/// with w = g x + h y + i; the nine values row by row.
struct Matrix3 {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    static Matrix3 translation(double dx, double dy);
    static Matrix3 scaling(double sx, double sy);
    /// A turn by `angle` radians, counter-clockwise when y points up.
    static Matrix3 rotation(double angle);
    /// The same turn about `centre`.
    static Matrix3 rotationAbout(double angle, PointD centre);
    /// The transform that sends the unit square's corners (0, 0), (1, 0), (1, 1), (0, 1) to
    /// p0, p1, p2, p3.
    static Matrix3 squareToQuad(PointD p0, PointD p1, PointD p2, PointD p3);

    Matrix3 operator*(const Matrix3& other) const;
    /// The inverse, or nothing for a singular transform.
    std::optional<Matrix3> inverted() const;
    /// The homogeneous weight w at a point.
    double weightAt(PointD point) const;
    PointD apply(PointD point) const;
};

/// Resamples working pixels through a transform: output pixel (i, j) (raster coordinates, y
/// down) takes the source at outputToSource(i + 0.5, j + 0.5), in source raster coordinates
/// whose pixel (0, 0) covers [0, 1)². Bilinear; transparent where the source does not reach
/// and beyond the transform's horizon. `inside` is a point of the output that maps into the
/// source, telling which side of the horizon is valid.
vips::VImage sampleProjective(const vips::VImage& source, const Matrix3& outputToSource, int width,
                              int height, PointD inside);

}  // namespace corvisto::engine
