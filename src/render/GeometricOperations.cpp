/*
 * Works out where a result lies on the plane, chooses the pixel box that covers it, then fills
 * that box from the source pixels. The two Lanczos functions and rasterResize share resized(),
 * while the perspective warp and the rotation give sampleProjective a matrix leading from output
 * pixels back to source pixels. Plane coordinates have y up and raster rows run down, so most
 * matrices and offsets here turn on that flip. Pixel work runs inside engine::guarded, and the
 * code after an engine::refuse relies on that call not returning.
 */
#include "render/GeometricOperations.h"

#include <algorithm>
#include <cmath>

#include "render/Extent.h"
#include "render/ImageEngine_p.h"
#include "render/PixelKernels_p.h"
#include "render/ProjectiveTransform_p.h"
#include "render/Raster.h"

namespace corvisto {

using engine::Matrix3;
using engine::PixelBox;
using vips::VImage;

namespace {

// NaN fails the comparison and infinity fails isfinite, so a size that passes can be divided by
// and multiplied with.
bool isPositive(double value) {
    return value > 0 && std::isfinite(value);
}

/// Lanczos-3 resampling of the image's pixels to width × height, the plane scaled about its
/// origin.
Image resized(const Image& image, double width, double height) {
    if (!isPositive(width) || !isPositive(height)) {
        engine::refuse("the target size must be positive");
    }
    const PixelBox source = engine::finiteBoxOf(image);
    const RectD& from = image.extent();
    // Position scales with size: an extent of (10, 20, 100, 50) resized to 200 × 100 becomes (20,
    // 40, 200, 100).
    const RectD extent{from.x * (width / from.width), from.y * (height / from.height), width,
                       height};
    const PixelBox target = engine::pixelBoxOf(extent);
    if (target.isEmpty() || !target.isFinite()) {
        engine::refuse("the target is smaller than a pixel");
    }
    const int targetWidth = engine::toInt(target.width());
    const int targetHeight = engine::toInt(target.height());
    // 8-bit pixels are premultiplied as they are read, which spares a full-size float pass.
    const auto straight = ImageInternals::straightPixels(image);
    // Resampling needs premultiplied colour, or the hidden colour of transparent pixels would
    // bleed into the edges. This branch yields values on a 0...255 scale, the other one the
    // engine's usual 0...1 scale.
    const VImage pixels = straight
                              ? straight->premultiply(VImage::option()->set("max_alpha", 255.0))
                              : engine::pixelsIn(image, source);
    // The scales come from whole pixel counts, not from the requested width and height, so that
    // the pixels fill the target box even when the extent has a fractional size.
    const VImage scaled =
        pixels
            .resize(targetWidth / source.width(),
                    VImage::option()
                        ->set("kernel", VIPS_KERNEL_LANCZOS3)
                        ->set("vscale", targetHeight / source.height()))
            // Rounding inside resize may miss the size by a pixel; edge pixels fill the gap.
            .embed(0, 0, targetWidth, targetHeight,
                   VImage::option()->set("extend", VIPS_EXTEND_COPY));
    // Dividing by 255 brings the 8-bit branch to the 0...1 scale. The clamp is needed because the
    // Lanczos kernel has negative lobes and overshoots next to sharp edges.
    return ImageInternals::make(
        engine::clampPremultiplied(straight ? scaled.linear(1.0 / 255, 0) : scaled), target,
        extent);
}

/// The smallest rectangle holding the points.
RectD boundsOf(std::initializer_list<PointD> points) {
    // Starts from the first point, so the list must not be empty.
    double minX = points.begin()->x;
    double maxX = minX;
    double minY = points.begin()->y;
    double maxY = minY;
    for (const PointD& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

/// Maps raster coordinates (x right, y down) of a pixel box to plane coordinates (y up).
Matrix3 rasterToPlane(const PixelBox& box) {
    // Row 0 lies at the top edge: with left 10 and top 50, raster (3, 5) becomes plane (13, 45).
    // planeToRaster undoes exactly this for the same box.
    return Matrix3{{1, 0, box.left, 0, -1, box.top, 0, 0, 1}};
}

/// Maps plane coordinates to raster coordinates of a pixel box.
Matrix3 planeToRaster(const PixelBox& box) {
    return Matrix3{{1, 0, -box.left, 0, -1, box.top, 0, 0, 1}};
}

}  // namespace

namespace Utils {

std::optional<Image> lanczosResize(const Image& image, double width, double height) {
    return engine::guarded("Lanczos resize", [&] { return resized(image, width, height); });
}

// A factor that is zero, negative or NaN gives a target size that resized() refuses, so it needs
// no check here.
std::optional<Image> lanczosScale(const Image& image, double factor) {
    return engine::guarded("Lanczos scale", [&] {
        return resized(image, image.width() * factor, image.height() * factor);
    });
}

std::optional<Image> rasterResize(const Image& image, double width, double height) {
    // Truncating before the test makes 640.9 into 640 and rejects 0.9 before anything is rendered.
    // The negated condition also catches NaN, which fails both comparisons.
    const double targetWidth = std::trunc(width);
    const double targetHeight = std::trunc(height);
    if (!(targetWidth >= 1 && targetHeight >= 1)) {
        return std::nullopt;
    }
    // Fixing the source first moves it to the origin, so the scaled extent starts there too, and
    // the resampling reads finished pixels. The second materialize below fixes the result in turn.
    const auto source = CVHelper::materialize(image);
    if (!source) {
        return std::nullopt;
    }
    const auto scaled = engine::guarded(
        "raster resize", [&] { return resized(*source, targetWidth, targetHeight); });
    return scaled ? CVHelper::materialize(*scaled) : std::nullopt;
}

std::optional<Image> aspectCrop(const Image& image, double width, double height) {
    const RectD& extent = image.extent();
    if (!isPositive(width) || !isPositive(height) || !isFiniteArea(extent)) {
        return std::nullopt;
    }
    // k is the scale at which the image just covers the target, the larger of the two ratios. For
    // a 400 × 300 image and a 100 × 100 target the width gives 0.25, but 300 × 0.25 = 75 is too
    // low, so k becomes 1/3. The crop is then 300 × 300, starting 50 pixels in from the left.
    double k = width / extent.width;
    if (extent.height * k < height) {
        k = height / extent.height;
    }
    const double cropWidth = width / k;
    const double cropHeight = height / k;
    return image.cropped({extent.x + (extent.width - cropWidth) / 2,
                          extent.y + (extent.height - cropHeight) / 2, cropWidth, cropHeight});
}

std::optional<Image> applyPerspectiveTransform(const Image& image, const Quad& quad) {
    return engine::guarded("perspective transform", [&] {
        const RectD bounds =
            boundsOf({quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft});
        // Read as extent coordinates, as the warp's callers expect (see the header).
        const PixelBox target = engine::pixelBoxOf(bounds);
        if (!isFiniteArea(bounds) || target.isEmpty()) {
            engine::refuse("the quadrilateral has no area");
        }
        const PixelBox source = engine::finiteBoxOf(image);
        // Read right to left: source pixels shrink to the unit square, which is stretched onto the
        // quadrilateral. The inverse is what sampling needs, since it asks for the source point
        // behind an output pixel.
        const auto canvasToSource =
            (Matrix3::squareToQuad(quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft) *
             Matrix3::scaling(1 / source.width(), 1 / source.height()))
                .inverted();
        if (!canvasToSource) {
            engine::refuse("the quadrilateral is degenerate");
        }
        // Output raster row j is canvas row target.bottom + j: the same box in top-left terms.
        const Matrix3 outputToSource =
            *canvasToSource * Matrix3::translation(target.left, target.bottom);
        // The mean of the four corners, shifted by the same offsets as outputToSource so that it
        // is in output pixels rather than canvas pixels.
        const PointD centre{
            (quad.topLeft.x + quad.topRight.x + quad.bottomRight.x + quad.bottomLeft.x) / 4 -
                target.left,
            (quad.topLeft.y + quad.topRight.y + quad.bottomRight.y + quad.bottomLeft.y) / 4 -
                target.bottom};
        const VImage warped = engine::sampleProjective(
            engine::pixelsIn(image, source), outputToSource, engine::toInt(target.width()),
            engine::toInt(target.height()), centre);
        return ImageInternals::make(warped, target, bounds);
    });
}

std::optional<Image> maskBlend(const Image& mask, const Image& image, PointD position) {
    return engine::guarded("mask blend", [&] {
        const PixelBox maskBox = engine::finiteBoxOf(mask);
        if (image.isInfinite()) {
            engine::refuse("an infinite image has no corner to place");
        }
        const RectD& maskExtent = mask.extent();
        const RectD& imageExtent = image.extent();
        // The top edges are aligned, then lowered by position.y. With a mask of height 80 and an
        // image of height 20, both at the origin, position (10, 5) moves the image by (10, 55),
        // putting its top at 75, five below the mask's.
        const Image placed = image.translated(
            maskExtent.x + position.x - imageExtent.x,
            (maskExtent.y + maskExtent.height - position.y) - (imageExtent.y + imageExtent.height));
        // Outside the placed picture the result is transparent whatever the mask says.
        const PixelBox box = engine::intersect(maskBox, engine::pixelBoxOf(placed.extent()));
        // No overlap is a valid outcome: the result is fully transparent but keeps the mask's
        // extent, so callers still get the size they expect.
        if (box.isEmpty()) {
            return ImageInternals::make(std::nullopt, box, maskExtent);
        }
        return ImageInternals::make(
            engine::maskedPixels(engine::pixelsIn(placed, box), engine::pixelsIn(mask, box)), box,
            maskExtent);
    });
}

}  // namespace Utils

namespace CVHelper {

std::optional<Image> materialize(const Image& image) {
    if (const auto straight = ImageInternals::straightPixels(image)) {
        // Already 8-bit straight pixels: only fixing them in memory is left.
        return engine::guarded("materialize", [&] {
            engine::refuseAboveLimit(straight->width(), straight->height());
            return ImageInternals::fromStraight(engine::computeInMemory(*straight),
                                                {0, 0, static_cast<double>(straight->width()),
                                                 static_cast<double>(straight->height())});
        });
    }
    // Other images have their whole chain evaluated by the renderer, then wrapped again as an
    // image at the origin.
    const auto raster = renderRaster(image, ComponentDepth::Eight);
    return raster ? imageFromRaster(*raster) : std::nullopt;
}

std::optional<Image> rotateAboutCenter(const Image& image, double angle, RotatedExtent extent) {
    if (angle == 0) {
        return image;
    }
    return engine::guarded("rotation", [&] {
        // NaN is not equal to 0, so it passes the early return above and has to be stopped here.
        if (!std::isfinite(angle)) {
            engine::refuse("the angle is not finite");
        }
        const PixelBox source = engine::finiteBoxOf(image);
        const RectD& from = image.extent();
        const PointD centre{from.x + from.width / 2, from.y + from.height / 2};
        const Matrix3 turn = Matrix3::rotationAbout(angle, centre);
        RectD to = from;
        // The turned corners bound the new extent: a 100 × 50 image turned a quarter becomes 50 ×
        // 100 about the same centre. Otherwise the extent stays as it was and the sampled area is
        // cut to it.
        if (extent == RotatedExtent::BoundingBox) {
            const double right = from.x + from.width;
            const double top = from.y + from.height;
            to = boundsOf({turn.apply({from.x, from.y}), turn.apply({right, from.y}),
                           turn.apply({right, top}), turn.apply({from.x, top})});
        }
        const PixelBox target = engine::pixelBoxOf(to);
        // Read right to left: an output pixel goes to the plane, is turned back by the opposite
        // angle, then becomes a source pixel. Each conversion must use its own box, as source and
        // target may differ in size and place.
        const Matrix3 outputToSource =
            planeToRaster(source) * Matrix3::rotationAbout(-angle, centre) * rasterToPlane(target);
        return ImageInternals::make(
            engine::sampleProjective(engine::pixelsIn(image, source), outputToSource,
                                     engine::toInt(target.width()), engine::toInt(target.height()),
                                     {target.width() / 2, target.height() / 2}),
            target, to);
    });
}

}  // namespace CVHelper

}  // namespace corvisto
