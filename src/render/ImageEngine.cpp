// The libvips side of the image model: pixel boxes, conversions between rasters and working
// pixels, and the one place where libvips failures are caught.
#include <dlfcn.h>
#include <gmodule.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string_view>

#include "platform/Settings.h"
#include "render/Extent.h"
#include "render/ImageEngine_p.h"
#include "render/PixelKernels_p.h"

namespace corvisto {

using vips::VImage;

namespace engine {
namespace {

// libvips refuses coordinates and sizes beyond this (VIPS_MAX_COORD).
constexpr double kMaxCoordinate = 10'000'000;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The cancellation flag of the render running on this thread, if it can be stopped.
thread_local const std::atomic<bool>* t_cancelled = nullptr;

/// What the progress handler of one computation needs.
struct Watch {
    const std::atomic<bool>* cancelled;
    VipsImage* output;
};

/// libvips calls this once per tile of a computation: a cancelled render kills it.
void stopWhenCancelled(VipsImage* image, VipsProgress*, gpointer data) {
    const auto* watch = static_cast<const Watch*>(data);
    if (watch->cancelled->load(std::memory_order_relaxed)) {
        // Both ends are killed because the write involves both: the input that computes the tiles
        // and the memory image that receives them.
        vips_image_set_kill(image, TRUE);
        vips_image_set_kill(watch->output, TRUE);
    }
}

// Throws through refuse(), like any other failure here; on a thread without a flag it does
// nothing.
void refuseWhenCancelled() {
    if (t_cancelled && t_cancelled->load(std::memory_order_relaxed)) {
        refuse("the render was cancelled");
    }
}

// Working alpha runs 0...1, while libvips would by default scale by a maximum such as 255. Each
// call needs a new option object, since the operation it is passed to deletes it.
vips::VOption* maxAlphaOne() {
    return VImage::option()->set("max_alpha", 1.0);
}

/// Pixels covering `from`, placed in the larger box `to`; the rest of `to` is `background`.
VImage placeIn(const VImage& pixels, const PixelBox& from, const PixelBox& to,
               const Premultiplied& background) {
    if (sameBox(from, to)) {
        return pixels;
    }
    // Raster rows run downwards while the plane's y runs up, so the row offset is measured between
    // the top edges. Placing left 2, bottom 1, right 4, top 3 into a box 10 wide and 5 high at the
    // origin gives column 2, row 5 - 3 = 2.
    return pixels.embed(
        toInt(from.left - to.left), toInt(to.top - from.top), toInt(to.width()), toInt(to.height()),
        VImage::option()
            ->set("extend", VIPS_EXTEND_BACKGROUND)
            ->set("background", std::vector<double>(background.begin(), background.end())));
}

}  // namespace

bool PixelBox::isFinite() const {
    return std::isfinite(left) && std::isfinite(bottom) && std::isfinite(right) &&
           std::isfinite(top);
}

PixelBox pixelBoxOf(const RectD& extent) {
    if (isEmpty(extent)) {
        return {};
    }
    // The bounds are written out because adding an infinite width to an origin of minus infinity
    // would give NaN.
    if (isInfinite(extent)) {
        return {-kUnbounded, -kUnbounded, kUnbounded, kUnbounded};
    }
    // Pixel i covers [i, i + 1); it belongs when i + 0.5 lies in [x, x + width).
    const PixelBox box{std::ceil(extent.x - 0.5), std::ceil(extent.y - 0.5),
                       std::ceil(extent.x + extent.width - 0.5),
                       std::ceil(extent.y + extent.height - 0.5)};
    // A sliver can miss every pixel centre: x = 0.6 with width 0.3 gives left = ceil(0.1) = 1 and
    // right = ceil(0.4) = 1. Such boxes become the default box, so that every empty result looks
    // the same.
    return box.isEmpty() ? PixelBox{} : box;
}

// Exact comparison is enough, since box edges are whole numbers or infinities.
bool sameBox(const PixelBox& a, const PixelBox& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    const PixelBox box{std::max(a.left, b.left), std::max(a.bottom, b.bottom),
                       std::min(a.right, b.right), std::min(a.top, b.top)};
    // Disjoint boxes would leave right below left here; they become the default empty box instead.
    return box.isEmpty() ? PixelBox{} : box;
}

PixelBox bounding(const PixelBox& a, const PixelBox& b) {
    // An empty box is skipped, as its coordinates would otherwise stretch the result towards a
    // place without content.
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
            std::max(a.top, b.top)};
}

RectD rectOf(const PixelBox& box) {
    return {box.left, box.bottom, box.width(), box.height()};
}

void refuse(const std::string& reason) {
    throw vips::VError(reason);
}

int toInt(double value) {
    // The negated test also catches NaN, which fails every comparison. Converting NaN, an infinity
    // or a value too large for int would be undefined behaviour, so this must come before the
    // cast.
    if (!(std::abs(value) <= kMaxCoordinate)) {
        refuse("pixel coordinate out of range");
    }
    return static_cast<int>(value);
}

void ensureStarted() {
    // The static runs the start-up once, even when several threads arrive together, and remembers
    // the outcome: after a failure every later call refuses without trying again.
    static const bool started = [] {
        // libvips would load every optional module from the folder VIPSHOME names (ImageMagick,
        // PDF, OpenSlide, JPEG XL, HEIF and some thirty libraries they need), though we hand
        // bytes to none but the HEIF one, which ensureHeifSupport() loads. /dev/null holds no
        // folder. libvips itself sets this variable while it starts.
        g_setenv("VIPSHOME", "/dev/null", TRUE);
        return vips_init("corvisto") == 0;
    }();
    if (!started) {
        refuse("libvips could not start");
    }
}

void ensureHeifSupport() {
    ensureStarted();
    static const bool loaded = [] {
        // The operation is looked up by name because HEIF support may be compiled into libvips or
        // live in a separate module.
        if (vips_type_find("VipsOperation", "heifload_buffer") != 0) {
            return true;  // built into libvips
        }
        // The modules lie beside libvips itself, in vips-modules-MAJOR.MINOR.
        Dl_info library{};
        // Asks the dynamic linker which file holds vips_init, which is the libvips this process
        // actually uses.
        if (dladdr(reinterpret_cast<void*>(&vips_init), &library) == 0 || !library.dli_fname) {
            return false;
        }
        std::string folder = library.dli_fname;
        if (!folder.starts_with('/')) {
            return false;  // never a module from a folder relative to ours
        }
        // Keeps the trailing slash, so "/usr/lib/libvips.so" becomes "/usr/lib/" and the module
        // folder can be appended directly.
        folder.erase(folder.find_last_of('/') + 1);
        const std::string path = folder + "vips-modules-" + std::to_string(VIPS_MAJOR_VERSION) +
                                 "." + std::to_string(VIPS_MINOR_VERSION) + "/vips-heif." +
                                 G_MODULE_SUFFIX;
        // The module registers its operations and stays resident when it loads.
        return g_module_open(path.c_str(),
                             GModuleFlags(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL)) != nullptr;
    }();
    if (!loaded) {
        refuse("HEIF pictures cannot be decoded here");
    }
}

void reportFailure(const char* operation, const char* reason) {
    std::string_view text(reason);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    std::cerr << "image operation \"" << operation
              << "\" failed: " << (text.empty() ? "no reason given" : text) << '\n';
    // libvips appends to its error buffer, so without this the next failure would repeat the
    // present text.
    vips_error_clear();
}

// Remembers the flag that was set before, so scopes can nest. The flag is only pointed to and must
// outlive the scope, which has to end on the thread where it began because the pointer is
// thread-local. A null flag makes the work inside uncancellable.
CancellationScope::CancellationScope(const std::atomic<bool>* cancelled) : m_previous(t_cancelled) {
    t_cancelled = cancelled;
}

CancellationScope::~CancellationScope() {
    t_cancelled = m_previous;
}

// Runs the lazy pipeline and returns its pixels in memory. With a cancellation flag on this
// thread, the write is watched through the input's progress signal; otherwise a plain copy
// suffices.
VImage computeInMemory(const VImage& image) {
    refuseWhenCancelled();
    if (!t_cancelled) {
        return image.copy_memory();
    }
    VipsImage* input = image.get_image();
    VImage output(vips_image_new_memory());
    Watch watch{t_cancelled, output.get_image()};
    // Without this libvips emits no "eval" signal for the input and the handler would never run.
    vips_image_set_progress(input, TRUE);
    const gulong handler = g_signal_connect(input, "eval", G_CALLBACK(stopWhenCancelled), &watch);
    const int failed = vips_image_write(input, output.get_image());
    // The handler points at `watch` on this stack frame, so it must be gone before the function
    // leaves.
    g_signal_handler_disconnect(input, handler);
    // The input may be shared through libvips' operation cache: it must not stay killed.
    vips_image_set_kill(input, FALSE);
    // Checked before `failed`, so that a stopped write is reported as a cancellation and not as a
    // libvips error. A render cancelled just as it finished is discarded too.
    refuseWhenCancelled();
    if (failed) {
        throw vips::VError();
    }
    return output;
}

// The profile is loaded once and kept until the program ends, so the returned span stays valid.
// When loading fails the span is empty, which callers must expect.
std::span<const std::uint8_t> srgbProfile() {
    static const BlobPtr profile = [] {
        VipsBlob* blob = nullptr;
        if (vips_profile_load("srgb", &blob, nullptr) != 0) {
            vips_error_clear();
            return BlobPtr();
        }
        return BlobPtr(blob);
    }();
    if (!profile) {
        return {};
    }
    std::size_t length = 0;
    const void* data = vips_blob_get(profile.get(), &length);
    return {static_cast<const std::uint8_t*>(data), length};
}

VImage constantPixels(int width, int height, const Premultiplied& color) {
    // Starts from zeros and adds the colour to each band, so the result is already premultiplied
    // when `color` is.
    return VImage::black(width, height, VImage::option()->set("bands", 4))
        .cast(VIPS_FORMAT_FLOAT)
        .linear({1, 1, 1, 1}, std::vector<double>(color.begin(), color.end()));
}

// Expands grey, grey + alpha or RGB to four bands. `opaque` must be on the scale of `values`:
// toWorking() passes 1.0 after scaling, fromStraight() passes 255 for bytes.
VImage rgbaBands(const VImage& values, double opaque) {
    switch (values.bands()) {
        case 1:
            return VImage::bandjoin({values, values, values}).bandjoin_const({opaque});
        case 2:
            return VImage::bandjoin({values[0], values[0], values[0], values[1]});
        case 3:
            return values.bandjoin_const({opaque});
        case 4:
            return values;
        default:
            refuse("unsupported number of bands");
    }
}

VImage toWorking(const VImage& straight) {
    // Four-band bytes, which is what fromStraight() passes for every 8-bit raster, take the
    // dedicated kernel; other layouts go through the general path below.
    if (straight.format() == VIPS_FORMAT_UCHAR && straight.bands() == 4) {
        return workingFromStraight8(straight);
    }
    VImage values;
    switch (straight.format()) {
        case VIPS_FORMAT_UCHAR:
            values = straight.linear(1.0 / 255, 0);
            break;
        case VIPS_FORMAT_USHORT:
            values = straight.linear(1.0 / 65535, 0);
            break;
        case VIPS_FORMAT_FLOAT:
        case VIPS_FORMAT_DOUBLE:
            values = straight.cast(VIPS_FORMAT_FLOAT);
            break;
        default:
            refuse("unsupported pixel format");
    }
    // Scaling comes first, so that an added alpha of 1.0 and the existing bands share the 0...1
    // range before the premultiplication.
    return rgbaBands(values, 1.0).premultiply(maxAlphaOne());
}

VImage clamp(const VImage& pixels, double lo, double hi) {
    return (pixels < lo).ifthenelse(lo, (pixels > hi).ifthenelse(hi, pixels));
}

// `m` is row by row: red becomes m[0] × R + m[1] × G + m[2] × B + offset. The fourth row and
// column are those of the identity and the last offset is 0, so alpha passes through unchanged.
VImage recombine(const VImage& pixels, const std::array<double, 9>& m, double offset) {
    double matrix[16] = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0,  //
                         m[6], m[7], m[8], 0, 0,    0,    0,    1};
    return pixels.recomb(VImage::new_matrix(4, 4, matrix, 16))
        .linear({1, 1, 1, 1}, {offset, offset, offset, 0});
}

// Builds exactly `box` in layers: the raster where it reaches, the fill in the rest of the extent,
// transparency outside the extent. The result is lazy, and a box beyond toInt()'s range is
// refused.
VImage pixelsIn(const Image& image, const PixelBox& box) {
    const int width = toInt(box.width());
    const int height = toInt(box.height());
    const PixelBox inside = intersect(box, pixelBoxOf(image.extent()));
    if (inside.isEmpty()) {
        return constantPixels(width, height, {});
    }
    const auto& raster = ImageInternals::raster(image);
    const auto& fill = ImageInternals::fill(image);
    const PixelBox rasterBox = ImageInternals::rasterBox(image);
    const PixelBox covered = intersect(inside, rasterBox);
    VImage content;
    // An image without a raster has an empty raster box and ends here, so the branches below may
    // dereference `raster`.
    if (covered.isEmpty()) {
        content = constantPixels(toInt(inside.width()), toInt(inside.height()), fill);
    } else if (sameBox(covered, rasterBox)) {
        content = placeIn(*raster, covered, inside, fill);
    } else {
        // The row again counts from the top: for a raster 100 wide and 80 high at the origin,
        // covering left 10, bottom 20, right 50, top 60 reads 40 x 40 pixels from column 10, row
        // 80 - 60 = 20.
        content = placeIn(raster->extract_area(toInt(covered.left - rasterBox.left),
                                               toInt(rasterBox.top - covered.top),
                                               toInt(covered.width()), toInt(covered.height())),
                          covered, inside, fill);
    }
    return placeIn(content, inside, box, {});
}

PixelBox finiteBoxOf(const Image& image) {
    const PixelBox box = pixelBoxOf(image.extent());
    // A finite extent that contains no pixel centre is refused as well, not only an infinite one.
    if (box.isEmpty() || !box.isFinite()) {
        refuse("the image has no finite extent");
    }
    return box;
}

void refuseAboveLimit(double width, double height) {
    // Multiplied as doubles, so large sides cannot overflow; an area equal to the limit passes.
    if (width * height > static_cast<double>(settings::maxImagePixels())) {
        refuse("the extent holds more pixels than the limit");
    }
}

VImage renderStraight(const Image& image, ComponentDepth depth) {
    const RectD& extent = image.extent();
    const PixelBox start = pixelBoxOf(extent);
    if (!isFiniteArea(extent) || !start.isFinite()) {
        refuse("only a finite extent can be rendered");
    }
    // The size comes from the extent and not from its pixel box, so it does not depend on
    // position. With x = 0.4 and width 10.7 the box spans 0 to 11, but the raster is 10 wide.
    const double width = std::trunc(extent.width);
    const double height = std::trunc(extent.height);
    if (width < 1 || height < 1) {
        refuse("the extent is smaller than a pixel");
    }
    refuseAboveLimit(width, height);
    const PixelBox box{start.left, start.bottom, start.left + width, start.bottom + height};
    // The pixels are computed here, so this is where a cancellation or a damaged picture shows up.
    return computeInMemory(toStraight(pixelsIn(image, box), depth));
}

// Applies `filter` to straight values of the raster and of the fill separately, then clamps and
// premultiplies again. The raster part stays lazy.
Image filterColors(const Image& image, const std::function<VImage(const VImage&)>& filter) {
    const auto apply = [&](const VImage& working) {
        return clamp(filter(working.unpremultiply(maxAlphaOne())), 0, 1).premultiply(maxAlphaOne());
    };
    std::optional<VImage> raster;
    if (const auto& pixels = ImageInternals::raster(image)) {
        raster = apply(*pixels);
    }
    Premultiplied fill = ImageInternals::fill(image);
    // A transparent fill has no colour to filter. Any other is run through the same steps as a
    // single pixel, which getpoint() computes at once.
    if (fill != Premultiplied{}) {
        const std::vector<double> value = apply(constantPixels(1, 1, fill)).getpoint(0, 0);
        fill = {value[0], value[1], value[2], value[3]};
    }
    // make() leaves the 8-bit source unset, as it must: those pixels do not carry the filter.
    return ImageInternals::make(raster, ImageInternals::rasterBox(image), image.extent(), fill);
}

}  // namespace engine

engine::PixelBox ImageInternals::rasterBox(const Image& image) {
    if (!image.m_raster) {
        return {};
    }
    const PointD origin = image.m_rasterOrigin;
    return {origin.x, origin.y, origin.x + image.m_raster->width(),
            origin.y + image.m_raster->height()};
}

// Stores `pixels` as given, so they must already be premultiplied float RGBA of the size of `box`.
// The box may reach beyond `extent`, which alone decides what is visible. An empty extent drops
// both raster and fill.
Image ImageInternals::make(std::optional<VImage> pixels, const engine::PixelBox& box,
                           const RectD& extent, const engine::Premultiplied& fill) {
    Image image;
    if (isEmpty(extent)) {
        return image;
    }
    image.m_extent = extent;
    image.m_fill = fill;
    if (pixels && !box.isEmpty()) {
        image.m_raster = std::move(pixels);
        image.m_rasterOrigin = {box.left, box.bottom};
    }
    return image;
}

Image ImageInternals::fromStraight(const VImage& straight, const engine::PixelBox& box) {
    if (straight.format() != VIPS_FORMAT_UCHAR) {
        return make(engine::toWorking(straight), box, engine::rectOf(box));
    }
    // Expanded before use, so that the kept bytes and the working pixels made from them have the
    // same four bands.
    const VImage rgba = engine::rgbaBands(straight, 255);
    Image image = make(engine::toWorking(rgba), box, engine::rectOf(box));
    // An empty box makes make() drop the raster, and then no 8-bit source may be kept either.
    if (image.m_raster) {
        image.m_straight = rgba;
    }
    return image;
}

// Gives the 8-bit source only while it stands for the whole image: no fill, and an extent equal to
// the raster's box. A 100-pixel-wide raster cropped to 50 gives nothing, because its bytes still
// hold the full width.
std::optional<VImage> ImageInternals::straightPixels(const Image& image) {
    if (!image.m_straight || image.m_fill != engine::Premultiplied{} ||
        image.m_extent != engine::rectOf(rasterBox(image))) {
        return std::nullopt;
    }
    return image.m_straight;
}

}  // namespace corvisto
