// Projective transforms and bilinear resampling through them with libvips' affine or mapim.
#include <cmath>

#include "render/ProjectiveTransform_p.h"

namespace corvisto::engine {

using vips::VImage;

namespace {

// Relative size below which a determinant counts as zero.
constexpr double kSingular = 1e-12;

}  // namespace

Matrix3 Matrix3::translation(double dx, double dy) {
    return {{1, 0, dx, 0, 1, dy, 0, 0, 1}};
}

Matrix3 Matrix3::scaling(double sx, double sy) {
    return {{sx, 0, 0, 0, sy, 0, 0, 0, 1}};
}

// A quarter turn sends (1, 0) to (0, 1), so on raster coordinates with y down a positive angle
// looks clockwise.
Matrix3 Matrix3::rotation(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

// The product applies its rightmost factor first: the centre moves to the origin, the turn happens
// there, and the centre moves back.
Matrix3 Matrix3::rotationAbout(double angle, PointD centre) {
    return translation(centre.x, centre.y) * rotation(angle) * translation(-centre.x, -centre.y);
}

// g and h come from the condition that (1, 1) lands on p2; the other entries then follow from the
// remaining corners. For (0, 0), (2, 0), (1, 1), (0, 1), det is -1, g is 0 and h is 1, so the rows
// are (2, 0, 0), (0, 2, 0), (0, 1, 1), and (1, 1) maps to (2/2, 2/2) = (1, 1).
Matrix3 Matrix3::squareToQuad(PointD p0, PointD p1, PointD p2, PointD p3) {
    // Heckbert's closed form; an affine quad gives g = h = 0.
    const double dx1 = p1.x - p2.x;
    const double dx2 = p3.x - p2.x;
    const double dx3 = p0.x - p1.x + p2.x - p3.x;
    const double dy1 = p1.y - p2.y;
    const double dy2 = p3.y - p2.y;
    const double dy3 = p0.y - p1.y + p2.y - p3.y;
    const double det = dx1 * dy2 - dx2 * dy1;
    // A zero det means the two edges meeting at p2 are parallel. Falling back to 0 avoids the
    // division and leaves an affine map fixed by p0, p1 and p3.
    const double g = det == 0 ? 0 : (dx3 * dy2 - dx2 * dy3) / det;
    const double h = det == 0 ? 0 : (dx1 * dy3 - dx3 * dy1) / det;
    return {{p1.x - p0.x + g * p1.x, p3.x - p0.x + h * p3.x, p0.x,  //
             p1.y - p0.y + g * p1.y, p3.y - p0.y + h * p3.y, p0.y,  //
             g, h, 1}};
}

// The result applies `other` first and then this transform, so the order of factors matters.
Matrix3 Matrix3::operator*(const Matrix3& other) const {
    Matrix3 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += m[row * 3 + k] * other.m[k * 3 + column];
            }
            result.m[row * 3 + column] = sum;
        }
    }
    return result;
}

std::optional<Matrix3> Matrix3::inverted() const {
    const auto& [a, b, c, d, e, f, g, h, i] = m;
    // The cofactors are already transposed here, so dividing by the determinant gives the inverse
    // row by row.
    const std::array<double, 9> adjugate{e * i - f * h, c * h - b * i, b * f - c * e,
                                         f * g - d * i, a * i - c * g, c * d - a * f,
                                         d * h - e * g, b * g - a * h, a * e - b * d};
    // Expansion along the first row, reusing the first column of the adjugate.
    const double det = a * adjugate[0] + b * adjugate[3] + c * adjugate[6];
    double scale = 0;
    for (double value : m) {
        scale = std::max(scale, std::abs(value));
    }
    // The determinant is cubic in the entries, so the limit uses the cube of the largest one, and
    // multiplying the whole matrix by a factor does not change the verdict. The identity times
    // 0.001 has det 1e-9 against a limit of 1e-21 and passes; an all-zero matrix gives 0 <= 0 and
    // is refused.
    if (!std::isfinite(det) || std::abs(det) <= kSingular * scale * scale * scale) {
        return std::nullopt;
    }
    Matrix3 result;
    for (std::size_t k = 0; k < adjugate.size(); ++k) {
        result.m[k] = adjugate[k] / det;
    }
    return result;
}

double Matrix3::weightAt(PointD point) const {
    return m[6] * point.x + m[7] * point.y + m[8];
}

// Divides by the weight without a test, so the point must not lie on the line where w is 0.
PointD Matrix3::apply(PointD point) const {
    const double w = weightAt(point);
    return {(m[0] * point.x + m[1] * point.y + m[2]) / w,
            (m[3] * point.x + m[4] * point.y + m[5]) / w};
}

namespace {

/// sampleProjective() for a transform without perspective (g = h = 0): libvips' affine
/// resamples straight from the transform, with no per-pixel coordinate image.
VImage sampleAffine(const VImage& source, const Matrix3& sourceToOutput, int width, int height) {
    // libvips' affine takes no weight, so the entries are divided by the constant one, m[8]. With
    // g = h = 0 it cannot be 0 in an invertible matrix.
    std::array<double, 6> m{};
    for (std::size_t k = 0; k < m.size(); ++k) {
        m[k] = sourceToOutput.m[k] / sourceToOutput.m[8];
    }
    // Pixel-area coordinates to libvips' coordinates, in which pixel (0, 0) lies at (0, 0).
    const double odx = (m[0] + m[1]) * 0.5 + m[2] - 0.5;
    const double ody = (m[3] + m[4]) * 0.5 + m[5] - 0.5;
    return source.affine({m[0], m[1], m[3], m[4]},
                         VImage::option()
                             ->set("interpolate", vips::VInterpolate::new_from_name("bilinear"))
                             ->set("oarea", std::vector<int>{0, 0, width, height})
                             ->set("odx", odx)
                             ->set("ody", ody)
                             ->set("premultiplied", true)
                             ->set("extend", VIPS_EXTEND_BACKGROUND)
                             ->set("background", std::vector<double>{0, 0, 0, 0}));
}

}  // namespace

VImage sampleProjective(const VImage& source, const Matrix3& outputToSource, int width, int height,
                        PointD inside) {
    // affine wants the forward transform, hence the inversion. A singular matrix has none and
    // falls through to the mapim path.
    if (outputToSource.m[6] == 0 && outputToSource.m[7] == 0) {
        if (const auto sourceToOutput = outputToSource.inverted()) {
            return sampleAffine(source, *sourceToOutput, width, height);
        }
    }
    // Scale by the weight's sign at a valid point, so that valid points have w > 0.
    const double sign = outputToSource.weightAt(inside) < 0 ? -1 : 1;
    const auto& m = outputToSource.m;
    // xyz gives each pixel its own x in band 0 and y in band 1; the 0.5 moves these to pixel
    // centres.
    const VImage centres = VImage::xyz(width, height).cast(VIPS_FORMAT_FLOAT) + 0.5;
    const VImage x = centres[0];
    const VImage y = centres[1];
    const VImage w = (x * (sign * m[6]) + y * (sign * m[7])) + sign * m[8];
    // mapim samples pixel (0, 0) at (0, 0), half a pixel from our pixel-area coordinates.
    const VImage u = (x * (sign * m[0]) + y * (sign * m[1]) + sign * m[2]) / w - 0.5;
    const VImage v = (x * (sign * m[3]) + y * (sign * m[4]) + sign * m[5]) / w - 0.5;
    // Points beyond the horizon go two pixels outside the source, where all is transparent.
    const VImage valid = w > 0.0;
    const VImage index = VImage::bandjoin({valid.ifthenelse(u, -2.0), valid.ifthenelse(v, -2.0)});
    // The output takes its size from the index image, so it is width by height whatever the
    // source's size.
    return source.mapim(index,
                        VImage::option()
                            ->set("interpolate", vips::VInterpolate::new_from_name("bilinear"))
                            ->set("premultiplied", true)
                            ->set("background", std::vector<double>{0, 0, 0, 0}));
}

}  // namespace corvisto::engine
