// A store picture put together: the background, the device fitted into its area and the
// caption fitted into its box, at the store's exact size.
#pragma once

#include <functional>

#include "batch/CaptionLayout.h"
#include "batch/Plan.h"
#include "batch/StoreLayout.h"
#include "common/Bytes.h"
#include "common/Result.h"
#include "render/Image.h"
#include "render/Raster.h"

namespace corvisto::batch {

/// What a store picture is made of. The device is rendered on request, for the longest side it
/// may take, so it is never rendered larger than it is shown.
struct StorePictureInputs {
    PixelSize canvas;
    BackgroundSpec background;
    /// The encoded background picture, for a picture background.
    SharedBytes backgroundPicture;
    /// The caption without its box and sizes, which the layout gives.
    CaptionRequest caption;
    /// The device's size at the scale of its catalogue pictures (its proportions matter).
    SizeD deviceSize;
    /// The part of the device's render fitted into the area (the body, without the shadow's
    /// room), as fractions from the top-left.
    RectD deviceContent{0, 0, 1, 1};
    /// The device rendered with at most this many pixels on its longer side.
    std::function<Result<Image>(double longerSide)> renderDevice;
};

/// The finished picture and where its parts went, top-left origin.
struct StorePicture {
    Raster raster;
    StoreLayout layout;
    /// Where the caption's ink lies on the picture.
    RectD captionInk;
    double captionSize = 0;
    int captionLines = 0;
    /// Where the device's body lies on the picture.
    RectD device;
};

/// Puts the store picture together; an error when the caption does not fit, the background
/// picture does not decode or the device cannot be rendered. The picture is opaque wherever
/// the background is.
[[nodiscard]] Result<StorePicture> makeStorePicture(const StorePictureInputs& inputs);

/// The background filling a `canvas`-sized picture: a colour, a gradient, or the picture scaled
/// to cover it and centred. An error when the picture does not decode.
[[nodiscard]] Result<Image> makeStoreBackground(const BackgroundSpec& background,
                                                const SharedBytes& picture, PixelSize canvas);

}  // namespace corvisto::batch
