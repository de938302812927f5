// The image model of the engine: colour over an unbounded plane with a rectangular extent.
#pragma once

#include <array>
#include <optional>
#include <vips/vips8>

#include "common/Geometry.h"
#include "common/Rgba.h"

namespace corvisto {

/// The axis an image is mirrored about, within its own extent.
enum class MirrorAxis {
    Horizontal,  ///< left-right flip (orientation 2)
    Vertical,    ///< top-bottom flip (orientation 4)
};

/// An immutable, lazily evaluated image: colour defined over an unbounded plane (y up,
/// (0, 0) is the bottom-left corner of a raster placed at the origin) plus an extent that
/// bounds where it has content. Outside the extent the image is transparent. Extents may be
/// infinite (a colour image) or empty.
///
/// Working representation: 4-band float RGBA, premultiplied alpha, components 0...1, holding
/// sRGB-encoded (not linearised) values. Compositing happens premultiplied; colour filters
/// un-premultiply, work on straight values and clamp to 0...1. Float keeps resampling and
/// compositing free of 8-bit rounding; the full-size steps that need no float (decoding,
/// fixing a decoded picture in memory, the first pass of a large reduction) run on the 8-bit
/// pixels the image came from, which gives the same values.
///
/// Pixel grid: pixels are the unit squares of the plane's integer grid. A pixel belongs to an
/// image when its centre lies inside the extent (left and bottom edges inclusive), so a crop
/// to a fractional rectangle keeps whole pixels and never resamples. Translations are rounded
/// to whole pixels (halves away from zero) and move content and extent together; resampling
/// happens only in the operations that scale, warp or rotate.
///
/// Copies are cheap (the pixels are reference counted libvips images) and an Image may be
/// read from several threads at once. Pixels are computed only when an image is materialised
/// or rendered to a raster.
class Image {
public:
    /// The empty image: no content, empty extent.
    Image() = default;

    /// Transparent everywhere, infinite extent.
    static Image clear();
    /// One colour (straight alpha) everywhere, infinite extent.
    static Image color(const Rgba& color);
    /// Opaque black everywhere, infinite extent.
    static Image black();
    /// A raster whose bottom-left corner is placed at `origin` (rounded to whole pixels); its
    /// extent is the raster's rectangle there. The raster holds sRGB values with straight
    /// alpha in 1 to 4 bands (grey, grey + alpha, RGB, RGBA); the band format gives the scale:
    /// uchar 0...255, ushort 0...65535, float or double 0...1. Nothing for other rasters.
    static std::optional<Image> fromRaster(const vips::VImage& raster, PointD origin = {});

    /// Where the image has content.
    const RectD& extent() const { return m_extent; }
    double width() const { return m_extent.width; }
    double height() const { return m_extent.height; }
    /// Whether the extent is empty.
    bool isEmpty() const;
    /// Whether the extent is infinite.
    bool isInfinite() const;

    /// The same content with extent = extent ∩ rect.
    [[nodiscard]] Image cropped(const RectD& rect) const;
    /// Content and extent moved by (dx, dy), each rounded to whole pixels.
    [[nodiscard]] Image translated(double dx, double dy) const;
    /// This image composited over `background` (Porter-Duff source-over, premultiplied):
    /// this + background × (1 − alpha of this); extent = union of both extents.
    [[nodiscard]] std::optional<Image> compositedOver(const Image& background) const;
    /// The content flipped within the extent; an infinite image can be mirrored only when
    /// it is one colour everywhere.
    [[nodiscard]] std::optional<Image> mirrored(MirrorAxis axis) const;

private:
    friend struct ImageInternals;

    /// Detail pixels, premultiplied float RGBA; absent when the fill colour is everything.
    std::optional<vips::VImage> m_raster;
    /// The straight 8-bit RGBA pixels m_raster was made from, when it was made from such (a
    /// decode or an 8-bit raster): fixing the image in memory or shrinking it reads these
    /// instead of converting every pixel to float and back.
    std::optional<vips::VImage> m_straight;
    /// The plane position of the raster's bottom-left corner, whole numbers.
    PointD m_rasterOrigin;
    /// Premultiplied colour inside the extent where the raster does not reach. Only an
    /// image with an infinite extent has a fill other than transparent.
    std::array<double, 4> m_fill{};
    RectD m_extent;
};

}  // namespace corvisto
