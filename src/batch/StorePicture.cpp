/*
 * Composes one store picture from back to front: background, device, caption. makeStorePicture
 * takes the layout first, fits the caption into its box, has the device rendered to suit its area,
 * builds the background and then rasterises the stack. The first step that fails ends the work
 * with its error. Rectangles here count from the top-left corner while images live on a plane with
 * y pointing up, so placement goes through placedAt.
 */
#include "batch/StorePicture.h"

#include <algorithm>
#include <cmath>

#include "render/Background.h"
#include "render/GeometricOperations.h"
#include "render/Gradient.h"
#include "render/ImageDecoding.h"

namespace corvisto::batch {
namespace {

/// `image` (extent at the origin) placed with its top-left corner at `rect`'s, on a picture
/// `canvasHeight` high (the plane's y axis points up).
Image placedAt(const Image& image, const RectD& rect, double canvasHeight) {
    // On a canvas 2000 high, an image 232 high at y 50 has its bottom edge at 282, so it moves up
    // by 1718.
    return image.translated(rect.x, canvasHeight - (rect.y + image.height()));
}

}  // namespace

Result<Image> makeStoreBackground(const BackgroundSpec& background, const SharedBytes& picture,
                                  PixelSize canvas) {
    const RectD extent{0, 0, double(canvas.width), double(canvas.height)};
    switch (background.kind) {
        case BackgroundSpec::Kind::Color:
            return Image::color(background.color).cropped(extent);
        case BackgroundSpec::Kind::Gradient:
            if (auto gradient =
                    CVHelper::generateGradient(background.gradientColors, background.gradientType,
                                               extent.width, extent.height)) {
                return *gradient;
            }
            return fail(ErrorKind::Internal, kStoreDomain, 1, "the gradient could not be made");
        case BackgroundSpec::Kind::Picture:
            // The other kinds have returned by now; only a picture goes on to the decoding below.
            break;
    }
    // Absent picture bytes take the same error path as bytes that do not decode.
    const auto decoded = picture ? decodeImage(*picture) : std::nullopt;
    if (!decoded) {
        return fail(ErrorKind::Decode, kStoreDomain, 1, "the background picture does not decode");
    }
    const SizeD cover = BackgroundGeometry::coverSize({decoded->width(), decoded->height()},
                                                      {extent.width, extent.height});
    // Rounded up, since rounding down could leave an uncovered strip along an edge.
    const auto covering =
        Utils::rasterResize(*decoded, std::ceil(cover.width), std::ceil(cover.height));
    if (!covering) {
        return fail(ErrorKind::Internal, kStoreDomain, 1,
                    "the background picture could not be scaled");
    }
    // The surplus is split between both sides in whole pixels: a picture 2796 wide on a canvas
    // 1290 wide moves left by 753. When the surplus is odd, the right side loses one pixel more.
    return covering
        ->translated(-std::floor((covering->width() - extent.width) / 2),
                     -std::floor((covering->height() - extent.height) / 2))
        .cropped(extent);
}

Result<StorePicture> makeStorePicture(const StorePictureInputs& inputs) {
    const double width = inputs.canvas.width;
    const double height = inputs.canvas.height;
    const StoreLayout layout = storeLayout(inputs.canvas, inputs.caption.style);

    CaptionRequest request = inputs.caption;
    // The layout's box sides are already whole numbers, so the casts drop nothing. Box and sizes
    // set by the caller are overwritten here.
    request.boxWidth = static_cast<int>(layout.caption.width);
    request.boxHeight = static_cast<int>(layout.caption.height);
    request.largestSize = layout.largestSize;
    request.smallestSize = layout.smallestSize;
    // Fitted before the device is rendered, so a caption that does not fit costs no render.
    const auto caption = fitCaption(request);
    if (!caption) {
        return tl::unexpected(caption.error());
    }

    // The device's body (without its shadow's room) is fitted into the area; the render around
    // it, the shadow included, may reach past the area. Render for that size, then scale what
    // came out to it exactly: a composition's crop may change the proportions.
    const RectD& content = inputs.deviceContent;
    const RectD fitted = placeDevice(
        {inputs.deviceSize.width * content.width, inputs.deviceSize.height * content.height},
        layout.deviceArea);
    // Dividing by the content fractions turns the body's size back into that of the whole render.
    // If the body is 0.8 by 0.9 of the render and is fitted to 400x900, the render is 500x1000 and
    // 1000 is asked for.
    const auto device =
        inputs.renderDevice(std::max(fitted.width / content.width, fitted.height / content.height));
    if (!device) {
        return tl::unexpected(device.error());
    }
    // Placed again from the size that really came back, which may differ from the one asked for in
    // scale and in proportions.
    const RectD place = placeDevice(
        {device->width() * content.width, device->height() * content.height}, layout.deviceArea);
    const double scale = place.width / (device->width() * content.width);
    // At scale 1 the render is used as it is, without resampling.
    const auto shown = scale == 1 ? std::optional(*device) : Utils::lanczosScale(*device, scale);
    // Shifts the whole render so that its body lands on place. With content.x 0.1 and a render 500
    // wide, it starts 50 pixels left of the body, which may lie outside the canvas.
    const RectD whole = shown ? RectD{std::round(place.x - content.x * shown->width()),
                                      std::round(place.y - content.y * shown->height()),
                                      shown->width(), shown->height()}
                              : RectD{};

    const auto background =
        makeStoreBackground(inputs.background, inputs.backgroundPicture, inputs.canvas);
    if (!background) {
        return tl::unexpected(background.error());
    }
    const RectD extent{0, 0, width, height};
    // A failed scaling or compositing leaves this empty, and the one check after rasterising
    // reports it.
    std::optional<Image> composed =
        shown ? placedAt(*shown, whole, height).compositedOver(*background) : std::nullopt;
    if (composed) {
        // Drawn last, so a device shadow that reaches into the caption's box stays beneath the
        // text.
        composed = placedAt(caption->image, layout.caption, height).compositedOver(*composed);
    }
    // The crop cuts off whatever reaches past the canvas and gives the raster the canvas's size.
    const auto raster = composed ? renderRaster(composed->cropped(extent)) : std::nullopt;
    if (!raster) {
        return fail(ErrorKind::Internal, kStoreDomain, 1, "the picture could not be put together");
    }
    // The ink is measured from the caption image's own corner, so the box's corner is added to
    // place it on the picture.
    const RectD ink{layout.caption.x + caption->ink.x, layout.caption.y + caption->ink.y,
                    caption->ink.width, caption->ink.height};
    return StorePicture{*raster, layout, ink, caption->size, caption->titleLines, place};
}

}  // namespace corvisto::batch
