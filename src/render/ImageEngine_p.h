// Private to src/render: the libvips side of the image model. Operations are written against
// these helpers, which throw vips::VError; guarded() is the one place that turns a throw into
// "no image".
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vips/vips8>

#include "common/Geometry.h"
#include "render/Image.h"
#include "render/Raster.h"

namespace corvisto {

namespace engine {

/// A premultiplied RGBA colour, components 0...1.
using Premultiplied = std::array<double, 4>;

/// A rectangle of whole pixels on the plane (y up), by its edges; edges may be infinite.
struct PixelBox {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;

    double width() const { return right - left; }
    double height() const { return top - bottom; }
    bool isEmpty() const { return !(right > left && top > bottom); }
    bool isFinite() const;
};

/// The pixels whose centres lie inside the extent (left and bottom edges inclusive).
PixelBox pixelBoxOf(const RectD& extent);
bool sameBox(const PixelBox& a, const PixelBox& b);
PixelBox intersect(const PixelBox& a, const PixelBox& b);
/// The smallest box holding both; an empty box takes no part.
PixelBox bounding(const PixelBox& a, const PixelBox& b);
/// The box's rectangle on the plane.
RectD rectOf(const PixelBox& box);

/// Makes libvips refuse an operation: throws vips::VError with the reason.
[[noreturn]] void refuse(const std::string& reason);
/// A whole pixel count or offset as an int for libvips; refuses values libvips cannot take.
int toInt(double value);
/// The value of an operation's result, or a refusal when it produced nothing.
template <typename T>
T require(std::optional<T> value, const char* what) {
    if (!value) {
        refuse(std::string(what) + " produced nothing");
    }
    return std::move(*value);
}

/// Starts libvips once per process, without its optional modules; refuses when it cannot start.
void ensureStarted();
/// Makes libvips' HEIF loader available (its module loads on the first call); refuses when it
/// cannot.
void ensureHeifSupport();
/// Writes one failed operation to standard error and clears libvips' error buffer.
void reportFailure(const char* operation, const char* reason);

/// Runs one image operation: a libvips failure becomes nothing. The only place in the engine
/// that catches vips::VError.
template <typename Operation>
auto guarded(const char* name, Operation&& operation)
    -> std::optional<std::invoke_result_t<Operation>> {
    try {
        ensureStarted();
        return std::forward<Operation>(operation)();
    } catch (const vips::VError& error) {
        reportFailure(name, error.what());
        return std::nullopt;
    }
}

/// Makes the renders of this thread stoppable: while the scope lives, computeInMemory() on this
/// thread stops, through libvips' kill flag, as soon as `cancelled` turns true. Scopes nest; a
/// null flag makes the thread's work unstoppable again.
class CancellationScope {
public:
    explicit CancellationScope(const std::atomic<bool>* cancelled);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

/// The image's pixels computed and fixed in memory: where a render does its pixel work. Refuses
/// when this thread's render is cancelled, before or during the work (see CancellationScope).
vips::VImage computeInMemory(const vips::VImage& image);

/// Working pixels of one colour, `width` × `height`.
vips::VImage constantPixels(int width, int height, const Premultiplied& color);
/// A straight-alpha sRGB raster (1 to 4 bands; uchar, ushort or float 0...1) as working
/// pixels: float RGBA, premultiplied, 0...1.
vips::VImage toWorking(const vips::VImage& straight);
/// Straight values of 1 to 4 bands (grey, grey + alpha, RGB, RGBA) as RGBA; an added alpha
/// band holds `opaque`.
vips::VImage rgbaBands(const vips::VImage& values, double opaque);
/// Each band clamped to lo...hi.
vips::VImage clamp(const vips::VImage& pixels, double lo, double hi);
/// Straight RGBA pixels with their colour mapped by a 3 × 3 matrix (row major) plus an offset
/// added to each colour component; alpha unchanged.
vips::VImage recombine(const vips::VImage& pixels, const std::array<double, 9>& rgbMatrix,
                       double offset = 0);

/// Rec. 709 luminance weights of red, green and blue.
inline constexpr std::array<double, 3> kLuminanceWeights{0.2126, 0.7152, 0.0722};

/// Owns one reference to a libvips blob (encoded bytes).
struct BlobRelease {
    void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using BlobPtr = std::unique_ptr<VipsBlob, BlobRelease>;

/// libvips' own sRGB profile, which every file we write embeds; empty when it cannot be loaded.
std::span<const std::uint8_t> srgbProfile();

}  // namespace engine

/// The engine's access to an Image's parts.
struct ImageInternals {
    static const std::optional<vips::VImage>& raster(const Image& image) { return image.m_raster; }
    static const engine::Premultiplied& fill(const Image& image) { return image.m_fill; }
    /// The pixel box the raster covers; empty without a raster.
    static engine::PixelBox rasterBox(const Image& image);
    /// An image of working pixels covering `box`, with the given extent (content outside the
    /// extent is ignored) and fill.
    static Image make(std::optional<vips::VImage> pixels, const engine::PixelBox& box,
                      const RectD& extent, const engine::Premultiplied& fill = {});
    /// An image of a straight-alpha sRGB raster (see Image::fromRaster) covering `box`, with
    /// the box as its extent; an 8-bit raster is kept beside the working pixels.
    static Image fromStraight(const vips::VImage& straight, const engine::PixelBox& box);
    /// The straight 8-bit RGBA pixels the image is made of, when it was made from such and
    /// shows exactly them: its extent is their whole box and nothing lies around them.
    static std::optional<vips::VImage> straightPixels(const Image& image);
    /// A raster around a memory image of 4 bands, uchar or ushort, straight alpha.
    static Raster makeRaster(vips::VImage memoryImage) { return Raster(std::move(memoryImage)); }
};

namespace engine {

/// The image's working pixels over a finite box: transparent outside the extent, the fill
/// where the raster does not reach.
vips::VImage pixelsIn(const Image& image, const PixelBox& box);
/// The pixel box of a finite, non-empty extent; refuses other images.
PixelBox finiteBoxOf(const Image& image);
/// Refuses a raster of more than settings::maxImagePixels() pixels.
void refuseAboveLimit(double width, double height);
/// The image rendered over its extent (see renderRaster) as a straight-alpha memory image.
/// This is where pixels are computed, stoppable as computeInMemory().
vips::VImage renderStraight(const Image& image, ComponentDepth depth);
/// A colour filter: `filter` maps straight RGBA float pixels to straight RGBA float pixels;
/// it is applied to the raster and the fill, and the result is clamped and premultiplied.
Image filterColors(const Image& image,
                   const std::function<vips::VImage(const vips::VImage&)>& filter);

}  // namespace engine

}  // namespace corvisto
