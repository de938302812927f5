/*
 * Builds the layer behind the mockup in two steps. makeBackground() chooses by fill kind and, for
 * a picture, produces a version that just covers the canvas, obtained through RenderAssets under a
 * descriptive key. placeBackgroundPicture() then applies zoom and pan to such a picture. Success
 * with an empty optional means there is no background, which callers must tell apart from an
 * error.
 */
#include "render/Background.h"

#include <algorithm>

#include "render/GeometricOperations.h"
#include "render/Gradient.h"
#include "render/ImageAdjustment.h"

namespace corvisto {

namespace BackgroundGeometry {

// A 400 by 300 picture on an 800 by 800 canvas has ratios 2 and 2.67; the larger one gives about
// 1067 by 800. The matching side is copied from the canvas, so rounding cannot leave it slightly
// short. The picture's sides must not be zero.
SizeD coverSize(SizeD picture, SizeD canvas) {
    const double gx = canvas.width / picture.width;
    const double gy = canvas.height / picture.height;
    if (gx < gy) {
        return {picture.width * gy, canvas.height};
    }
    if (gx > gy) {
        return {canvas.width, picture.height * gx};
    }
    return canvas;
}

// With a zoomed width of 1200 and a canvas of 800, position 0.25 gives min(300, 400) and moves the
// picture by -300, while 0.5 gives min(600, 400) and stops at -400, where the right edges meet.
PointD windowOffset(PointD position, SizeD zoomed, SizeD canvas) {
    return {-std::min(position.x * zoomed.width, zoomed.width - canvas.width),
            -std::min(position.y * zoomed.height, zoomed.height - canvas.height)};
}

}  // namespace BackgroundGeometry

namespace CVHelper {

namespace {

Result<std::optional<Image>> pictureBackground(const Mockup& mockup,
                                               const MockupRenderConfiguration& configuration,
                                               SizeD canvasSize, RenderAssets& assets,
                                               RenderLog& log) {
    const SharedBytes& bytes = configuration.backgroundImageData;
    const auto size = assets.pictureSize(bytes);
    if (!size) {
        return fail(ErrorKind::Decode, kRenderDomain, 1, "the background picture does not decode");
    }
    const SizeD target = BackgroundGeometry::coverSize(*size, canvasSize);
    log.line("resizing background image to  (", target.width, ", ", target.height, ")");
    // The key names the source bytes, the target size and the adjustments, so a change in one of
    // them asks for a different picture. Zoom and position stay out because they are applied
    // later, which lets the same covering picture serve while the user zooms or pans.
    const std::string key = "background|" + RenderAssets::pictureKey(bytes) + "|" +
                            formatDouble(target.width) + "x" + formatDouble(target.height) + "|" +
                            RenderAssets::adjustmentsKey(configuration.backgroundImageAdjustments);
    auto picture = assets.derived(key, [&]() -> std::optional<Image> {
        const auto decoded = assets.decodePicture(bytes, target);
        auto resized =
            decoded ? Utils::rasterResize(*decoded, target.width, target.height) : std::nullopt;
        // A failed decode or resize leaves here as an empty optional and becomes the error below;
        // without adjustments the resized picture is already the result.
        if (!resized || !configuration.backgroundImageAdjustments) {
            return resized;
        }
        return adjustImage(mockup, *configuration.backgroundImageAdjustments, *resized,
                           assets.images());
    });
    if (!picture) {
        return fail(ErrorKind::Internal, kRenderDomain, 1,
                    "the background picture could not be resized or adjusted");
    }
    return std::optional(std::move(*picture));
}

}  // namespace

Result<std::optional<Image>> makeBackground(const Mockup& mockup,
                                            const MockupRenderConfiguration& configuration,
                                            SizeD canvasSize, RenderAssets& assets,
                                            RenderLog& log) {
    const std::string& fill = configuration.backgroundFill;
    // An image fill without data matches neither comparison below and ends in the empty result.
    if (fill == background_fills::kImage && configuration.backgroundImageData) {
        return pictureBackground(mockup, configuration, canvasSize, assets, log);
    }
    if (fill == background_fills::kColor) {
        return std::optional(Image::color(configuration.backgroundColor));
    }
    if (fill == background_fills::kGradient) {
        return generateGradient(configuration.backgroundGradientColors,
                                configuration.backgroundGradientType, canvasSize.width,
                                canvasSize.height);
    }
    return std::optional<Image>();
}

std::optional<Image> placeBackgroundPicture(const Image& picture,
                                            const MockupRenderConfiguration& configuration,
                                            SizeD canvasSize) {
    const double zoom = configuration.backgroundImageZoom;
    // A zoom of exactly 1 skips resampling, which saves the work and leaves the pixels untouched.
    const auto zoomed = zoom == 1 ? std::optional(picture) : Utils::lanczosScale(picture, zoom);
    if (!zoomed) {
        return std::nullopt;
    }
    // The offset uses the size the scaler really returned rather than picture size times zoom, so
    // the cap agrees with the actual edges.
    const PointD offset = BackgroundGeometry::windowOffset(
        configuration.backgroundImagePosition, {zoomed->width(), zoomed->height()}, canvasSize);
    return zoomed->translated(offset.x, offset.y);
}

}  // namespace CVHelper

}  // namespace corvisto
