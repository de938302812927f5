/*
 * Describes a picture as an extent on the plane, an optional raster with its own position, and a
 * premultiplied fill colour. Cropping and moving change just the extent and the raster's origin,
 * so they cost no pixel work. Compositing and mirroring ask the engine for the pixels of a box and
 * build a new image from them. Plain colours are infinite images without a raster, and the code
 * keeps them that way as long as it can.
 */
#include "render/Image.h"

#include <algorithm>
#include <cmath>

#include "render/Extent.h"
#include "render/ImageEngine_p.h"
#include "render/PixelKernels_p.h"

namespace corvisto {

using vips::VImage;

namespace {

double unit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// Source-over on premultiplied values, where alpha follows the same formula as colour: (0.5, 0, 0,
// 0.5) over (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
engine::Premultiplied over(const engine::Premultiplied& top, const engine::Premultiplied& bottom) {
    engine::Premultiplied result{};
    for (std::size_t band = 0; band < result.size(); ++band) {
        result[band] = top[band] + bottom[band] * (1 - top[3]);
    }
    return result;
}

/// The colour an image shows wherever it has no detail: only an infinite image shows its fill
/// everywhere.
engine::Premultiplied fillEverywhere(const Image& image) {
    return image.isInfinite() ? ImageInternals::fill(image) : engine::Premultiplied{};
}

/// The pixels in which the image differs from fillEverywhere().
engine::PixelBox detailBox(const Image& image) {
    const engine::PixelBox extentBox = engine::pixelBoxOf(image.extent());
    // A finite image with a fill, such as a cropped plain colour, differs from transparent over
    // its whole extent, so its raster box alone would be too small.
    if (!image.isInfinite() && ImageInternals::fill(image) != engine::Premultiplied{}) {
        return extentBox;
    }
    return engine::intersect(ImageInternals::rasterBox(image), extentBox);
}

}  // namespace

Image Image::clear() {
    return ImageInternals::make(std::nullopt, {}, kInfiniteExtent);
}

// Components are clamped before they are multiplied by alpha, so no colour value can exceed alpha.
Image Image::color(const Rgba& color) {
    const double alpha = unit(color.alpha);
    return ImageInternals::make(
        std::nullopt, {}, kInfiniteExtent,
        {unit(color.red) * alpha, unit(color.green) * alpha, unit(color.blue) * alpha, alpha});
}

Image Image::black() {
    return color({0, 0, 0, 1});
}

std::optional<Image> Image::fromRaster(const VImage& raster, PointD origin) {
    return engine::guarded("image from raster", [&] {
        const double left = std::round(origin.x);
        const double bottom = std::round(origin.y);
        if (!std::isfinite(left) || !std::isfinite(bottom)) {
            engine::refuse("the origin is not finite");
        }
        // The box is given by its edges, left, bottom, right and top, not by origin and size.
        return ImageInternals::fromStraight(
            raster, {left, bottom, left + raster.width(), bottom + raster.height()});
    });
}

bool Image::isEmpty() const {
    return corvisto::isEmpty(m_extent);
}

bool Image::isInfinite() const {
    return corvisto::isInfinite(m_extent);
}

// Raster and fill stay untouched, so the raster may reach beyond the new extent; detailBox()
// therefore intersects the two. A crop that leaves nothing returns a default image, dropping its
// raster.
Image Image::cropped(const RectD& rect) const {
    Image result = *this;
    result.m_extent = intersection(m_extent, rect);
    return result.isEmpty() ? Image{} : result;
}

// Whole-pixel steps keep the raster on the grid, so nothing is resampled: a shift of 2.4 moves by
// 2. A shift that is not finite yields a default image.
Image Image::translated(double dx, double dy) const {
    const double x = std::round(dx);
    const double y = std::round(dy);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return {};
    }
    Image result = *this;
    result.m_rasterOrigin = {m_rasterOrigin.x + x, m_rasterOrigin.y + y};
    result.m_extent = offsetBy(m_extent, x, y);
    return result;
}

std::optional<Image> Image::compositedOver(const Image& background) const {
    if (isEmpty()) {
        return background;
    }
    if (background.isEmpty()) {
        return *this;
    }
    return engine::guarded("composite", [&] {
        const RectD extent = unionOf(m_extent, background.m_extent);
        // A finite image adds nothing here, because its fill stops at its extent; that part is
        // drawn as pixels within the detail box instead.
        const engine::Premultiplied fill = over(fillEverywhere(*this), fillEverywhere(background));
        const engine::PixelBox detail = engine::bounding(detailBox(*this), detailBox(background));
        // Two plain colours end here: the blend is just another fill, without a raster.
        if (detail.isEmpty()) {
            return ImageInternals::make(std::nullopt, {}, extent, fill);
        }
        // Where this image shows nothing the background shows as it is, so only the pixels this
        // image covers are blended (a caption or a screen touches a small part of the canvas).
        const engine::PixelBox blended =
            fillEverywhere(*this) == engine::Premultiplied{} ? detailBox(*this) : detail;
        // Reached when this image is, for example, clear() and the background has a picture.
        if (blended.isEmpty()) {
            return ImageInternals::make(engine::pixelsIn(background, detail), detail, extent, fill);
        }
        const VImage composed = engine::overPixels(engine::pixelsIn(*this, blended),
                                                   engine::pixelsIn(background, blended));
        if (engine::sameBox(blended, detail)) {
            return ImageInternals::make(composed, detail, extent, fill);
        }
        // The offsets cannot be negative, since detail encloses blended. Rows count down from the
        // top: tops of 100 and 70 put the blended part at row 30.
        return ImageInternals::make(engine::pixelsIn(background, detail)
                                        .insert(composed, engine::toInt(blended.left - detail.left),
                                                engine::toInt(detail.top - blended.top)),
                                    detail, extent, fill);
    });
}

std::optional<Image> Image::mirrored(MirrorAxis axis) const {
    // An infinite image without a raster is one colour throughout, so its mirror image is itself.
    if (isEmpty() || (isInfinite() && !m_raster)) {
        return *this;
    }
    return engine::guarded("mirror", [&] {
        const engine::PixelBox box = engine::finiteBoxOf(*this);
        const VImage flipped = engine::pixelsIn(*this, box)
                                   .flip(axis == MirrorAxis::Horizontal ? VIPS_DIRECTION_HORIZONTAL
                                                                        : VIPS_DIRECTION_VERTICAL);
        // The flip happens within the image's own box, so box and extent keep their place.
        return ImageInternals::make(flipped, box, m_extent);
    });
}

}  // namespace corvisto
