/*
 * Turns per-row pixel arithmetic into lazy libvips images. A public function checks or casts its
 * inputs, picks a constant Kernel and passes both to mapRows, which returns an image whose pixels
 * are not computed yet. When libvips later asks for an area, generateRows prepares the same
 * rectangle of the inputs and calls the row function for one row at a time. The images keep
 * pointers to the Kernel constants, so these have static storage.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "render/ImageEngine_p.h"
#include "render/PixelKernels_p.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace corvisto::engine {

using vips::VImage;

namespace {

constexpr int kBands = 4;
constexpr int kMostInputs = 2;

/// Fills one output row of `width` pixels from the matching rows of the inputs.
using RowKernel = void (*)(const void* const* inputs, void* output, int width);

/// What the generate function needs besides the input regions.
struct Kernel {
    RowKernel run;
    // Must equal the number of row pointers that run reads and of images given to mapRows, and
    // stay within kMostInputs, which sizes the pointer array in generateRows.
    int inputs;
};

// libvips hands an image to its worker threads under GLib's futex locks, which ThreadSanitizer
// cannot see: these two tell it that making an image comes before computing its pixels.
void published([[maybe_unused]] VipsImage* image) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(image);
#endif
}
void received([[maybe_unused]] VipsImage* image) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(image);
#endif
}

// Called by libvips on its worker threads. The sequence is the calling thread's own array of input
// regions, made by vips_start_many; client is the Kernel given to mapRows. Returning -1 makes the
// evaluation fail.
int generateRows(VipsRegion* out, void* sequence, void*, void* client, gboolean*) {
    auto** regions = static_cast<VipsRegion**>(sequence);
    const auto* kernel = static_cast<const Kernel*>(client);
    const VipsRect& area = out->valid;
    received(out->im);
    for (int i = 0; i < kernel->inputs; ++i) {
        received(regions[i]->im);
        // Preparing comes before an address is taken, because a region's memory is valid just for
        // the area prepared last. The output's rectangle serves unchanged, since a pixel depends
        // on the inputs at its own position alone.
        if (vips_region_prepare(regions[i], &area) != 0) {
            return -1;
        }
    }
    std::array<const void*, kMostInputs> rows{};
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int i = 0; i < kernel->inputs; ++i) {
            rows[i] = VIPS_REGION_ADDR(regions[i], area.left, y);
        }
        kernel->run(rows.data(), VIPS_REGION_ADDR(out, area.left, y), area.width);
    }
    return 0;
}

/// Working pixels as 4-band float, refusing anything else.
VImage asWorking(const VImage& pixels) {
    if (pixels.bands() != kBands) {
        refuse("working pixels have four bands");
    }
    // The cast changes the type without rescaling: a byte of 255 becomes 255.0, not 1.0, so 8-bit
    // pixels need workingFromStraight8.
    return pixels.format() == VIPS_FORMAT_FLOAT ? pixels : pixels.cast(VIPS_FORMAT_FLOAT);
}

/// A lazy image whose rows `kernel` makes from the same rows of `first` (and `second`).
VImage mapRows(const Kernel& kernel, const VImage& first, const VImage* second,
               VipsBandFormat format, VipsInterpretation interpretation) {
    VipsImage* out = vips_image_new();
    VipsImage** inputs = vips_allocate_input_array(out, first.get_image(),
                                                   second ? second->get_image() : nullptr, nullptr);
    // The output holds its inputs until it closes.
    for (VipsImage** input = inputs; *input; ++input) {
        // vips_object_local gives up one reference when out closes, so one is taken first;
        // otherwise closing out would release the caller's.
        g_object_ref(*input);
        vips_object_local(out, *input);
    }
    if (vips_image_pipeline_array(out, VIPS_DEMAND_STYLE_THINSTRIP, inputs) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    // The pipeline call above copied the first input's header, so format and interpretation are
    // set after it; size and band count stay as copied.
    out->BandFmt = format;
    out->Type = interpretation;
    // libvips keeps the kernel pointer until the pixels are computed, so a temporary Kernel would
    // dangle.
    if (vips_image_generate(out, vips_start_many, generateRows, vips_stop_many, inputs,
                            const_cast<Kernel*>(&kernel)) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    published(out);
    return VImage(out);
}

// One formula serves colour and alpha because both inputs are premultiplied. Colour 0.25 at alpha
// 0.25 over an opaque 0.5 gives colour 0.25 + 0.5 × 0.75 = 0.625 and alpha 0.25 + 0.75 = 1.
void overRow(const void* const* inputs, void* output, int width) {
    const auto* __restrict top = static_cast<const float*>(inputs[0]);
    const auto* __restrict bottom = static_cast<const float*>(inputs[1]);
    auto* __restrict out = static_cast<float*>(output);
    for (int x = 0; x < width * kBands; x += kBands) {
        const float uncovered = 1.0f - top[x + 3];
        for (int band = 0; band < kBands; ++band) {
            out[x + band] = top[x + band] + bottom[x + band] * uncovered;
        }
    }
}

// Range must be the largest value of Component. For 8 bits, colour 0.25 at alpha 0.5 is divided to
// 0.5, and 0.5 × 255 + 0.5 = 128 is stored.
template <typename Component, int Range>
void straightRow(const void* const* inputs, void* output, int width) {
    const auto* __restrict working = static_cast<const float*>(inputs[0]);
    auto* __restrict out = static_cast<Component*>(output);
    const auto level = [](double value) {
        // Adding a half and truncating rounds; values beyond the range (and NaN) end at its
        // limits.
        const double scaled = value * Range + 0.5;
        // NaN fails both comparisons and becomes 0. The cast sees just values between 0 and Range,
        // as converting a double outside the type's range is undefined.
        return scaled >= Range ? Component{Range}
                               : (scaled > 0 ? static_cast<Component>(scaled) : Component{0});
    };
    for (int x = 0; x < width * kBands; x += kBands) {
        const double alpha = working[x + 3];
        const double factor = alpha == 0 ? 0.0 : 1.0 / alpha;
        for (int band = 0; band < 3; ++band) {
            out[x + band] = level(working[x + band] * factor);
        }
        out[x + 3] = level(alpha);
    }
}

/// Straight 8-bit RGBA as working pixels.
void workingRow(const void* const* inputs, void* output, int width) {
    const auto* __restrict straight = static_cast<const std::uint8_t*>(inputs[0]);
    auto* __restrict out = static_cast<float*>(output);
    constexpr float kUnit = 1.0f / 255;
    for (int x = 0; x < width * kBands; x += kBands) {
        const float alpha = static_cast<float>(straight[x + 3]) * kUnit;
        for (int band = 0; band < 3; ++band) {
            out[x + band] = static_cast<float>(straight[x + band]) * kUnit * alpha;
        }
        out[x + 3] = alpha;
    }
}

/// Working pixels with alpha clamped to 0...1 and colour to 0...alpha.
void clampRow(const void* const* inputs, void* output, int width) {
    const auto* __restrict working = static_cast<const float*>(inputs[0]);
    auto* __restrict out = static_cast<float*>(output);
    for (int x = 0; x < width * kBands; x += kBands) {
        // Alpha is clamped first because it is the upper limit for colour: (1.1, -0.02, 0.5, 1.05)
        // becomes (1, 0, 0.5, 1).
        const float alpha = std::clamp(working[x + 3], 0.0f, 1.0f);
        for (int band = 0; band < 3; ++band) {
            const float colour = working[x + band];
            out[x + band] = colour < 0 ? 0 : (colour > alpha ? alpha : colour);
        }
        out[x + 3] = alpha;
    }
}

/// Working pixels weighted by the grey level of a mask: the luminance of the mask's
/// premultiplied colour (its colour over black), clamped to 0...1.
void maskRow(const void* const* inputs, void* output, int width) {
    const auto* __restrict pixels = static_cast<const float*>(inputs[0]);
    const auto* __restrict mask = static_cast<const float*>(inputs[1]);
    auto* __restrict out = static_cast<float*>(output);
    for (int x = 0; x < width * kBands; x += kBands) {
        const double luminance = kLuminanceWeights[0] * mask[x] +
                                 kLuminanceWeights[1] * mask[x + 1] +
                                 kLuminanceWeights[2] * mask[x + 2];
        const auto grey = static_cast<float>(std::clamp(luminance, 0.0, 1.0));
        for (int band = 0; band < kBands; ++band) {
            // Alpha is weighted along with colour, which keeps the pixel premultiplied: (0.4, 0.2,
            // 0, 0.8) under grey 0.5 becomes (0.2, 0.1, 0, 0.4).
            out[x + band] = pixels[x + band] * grey;
        }
    }
}

constexpr Kernel kOver{overRow, 2};
constexpr Kernel kMask{maskRow, 2};
constexpr Kernel kClamp{clampRow, 1};
constexpr Kernel kWorking{workingRow, 1};
constexpr Kernel kStraight8{straightRow<std::uint8_t, 255>, 1};
constexpr Kernel kStraight16{straightRow<std::uint16_t, 65535>, 1};

/// Working pixels of two images of one size combined pixel by pixel.
VImage combineWorking(const Kernel& kernel, const VImage& first, const VImage& second) {
    // The output takes its size from the first image and generateRows asks both for the same
    // rectangle, so a smaller second image could not supply it.
    if (first.width() != second.width() || first.height() != second.height()) {
        refuse("pixels combined pixel by pixel differ in size");
    }
    const VImage left = asWorking(first);
    const VImage right = asWorking(second);
    return mapRows(kernel, left, &right, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_MULTIBAND);
}

}  // namespace

VImage overPixels(const VImage& top, const VImage& bottom) {
    return combineWorking(kOver, top, bottom);
}

VImage maskedPixels(const VImage& pixels, const VImage& mask) {
    return combineWorking(kMask, pixels, mask);
}

VImage clampPremultiplied(const VImage& working) {
    return mapRows(kClamp, asWorking(working), nullptr, VIPS_FORMAT_FLOAT,
                   VIPS_INTERPRETATION_MULTIBAND);
}

VImage workingFromStraight8(const VImage& straight) {
    // Other formats are refused rather than cast, because workingRow reads the row as bytes and
    // divides by 255.
    if (straight.bands() != kBands || straight.format() != VIPS_FORMAT_UCHAR) {
        refuse("not straight 8-bit RGBA");
    }
    return mapRows(kWorking, straight, nullptr, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_MULTIBAND);
}

VImage toStraight(const VImage& working, ComponentDepth depth) {
    const bool sixteen = depth == ComponentDepth::Sixteen;
    // Kernel and format are chosen together: the row function writes through an untyped pointer,
    // so 16-bit components in an 8-bit image would run past the row.
    return mapRows(sixteen ? kStraight16 : kStraight8, asWorking(working), nullptr,
                   sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR,
                   sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
}

}  // namespace corvisto::engine
