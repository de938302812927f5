// Geometric operations: resizing, aspect crop, perspective warp, mask blend, materialising and
// rotation. None changes its input; each returns a new image or nothing when it fails.
#pragma once

#include <optional>

#include "common/Geometry.h"
#include "render/Image.h"

namespace corvisto {

/// Four corner positions in top-left canvas pixels (y grows downward).
struct Quad {
    PointD topLeft;
    PointD topRight;
    PointD bottomRight;
    PointD bottomLeft;
};

namespace Utils {

/// The image resampled with a Lanczos-3 kernel to `width` × `height` (separate horizontal
/// and vertical scales). The plane is scaled about its origin, so an image at the origin stays
/// there. Nothing for an infinite or empty image or a target that is not positive.
std::optional<Image> lanczosResize(const Image& image, double width, double height);

/// The image scaled by `factor` in both directions with the Lanczos resize.
std::optional<Image> lanczosScale(const Image& image, double factor);

/// The image rendered to 8 bits per component, resampled with a Lanczos-3 kernel to
/// truncate(width) × truncate(height) and fixed in memory, at the origin. Used where a raster
/// must be made once (background pictures). Nothing for a target below one pixel.
std::optional<Image> rasterResize(const Image& image, double width, double height);

/// The largest centred part of the image with the proportions of a `width` × `height`
/// target; the image keeps its resolution. Nothing for an infinite or empty image or a target
/// that is not positive.
std::optional<Image> aspectCrop(const Image& image, double width, double height);

/// The projective image of the input that sends its top-left, top-right, bottom-right and
/// bottom-left corners to the corners of `quad` (top-left canvas pixels). The result is
/// transparent outside the quadrilateral, with anti-aliased edges, and its extent is the
/// quadrilateral's bounding box (minX, minY, maxX − minX, maxY − minY) read in extent
/// coordinates: its content is upright, but its vertical place on the plane is not the canvas
/// position; callers materialise it and place it by the bounding box. Sampling is bilinear on
/// premultiplied pixels. Nothing for a degenerate quadrilateral.
std::optional<Image> applyPerspectiveTransform(const Image& image, const Quad& quad);

/// `image` placed with its top-left corner at `position` (top-left coordinates inside the
/// mask's extent), weighted per pixel by the grey level of the mask over black (white keeps
/// it, black and transparent remove it, alpha included), cut to the mask's extent.
std::optional<Image> maskBlend(const Image& mask, const Image& image, PointD position);

}  // namespace Utils

namespace CVHelper {

/// The image rendered over its extent at 8 bits per component and fixed in memory, with its
/// extent moved to the origin: (0, 0, truncate(width), truncate(height)). Later operations
/// read the fixed pixels instead of re-evaluating the chain that made them. Nothing for an
/// infinite or empty extent or one below a whole pixel.
std::optional<Image> materialize(const Image& image);

/// What extent an image keeps when it is turned.
enum class RotatedExtent {
    /// The extent before the turn: corners that turn out are lost, uncovered ones transparent.
    Original,
    /// The bounding box of the turned extent: nothing is lost.
    BoundingBox,
};

/// The image turned by `angle` radians about the centre of its extent, counter-clockwise as
/// seen (y up); bilinear sampling. An angle of exactly 0 returns the input itself.
std::optional<Image> rotateAboutCenter(const Image& image, double angle,
                                       RotatedExtent extent = RotatedExtent::Original);

}  // namespace CVHelper

}  // namespace corvisto
