// The background the mockup stands on: nothing, a colour, a gradient or the user's picture
// made to cover the canvas, zoomed and panned.
#pragma once

#include <optional>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "common/Result.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "render/RenderAssets.h"
#include "render/RenderLog.h"

namespace corvisto {

namespace BackgroundGeometry {

/// The size a picture is scaled to, uniformly by the larger of canvas / picture in each
/// direction, so that it covers the canvas.
SizeD coverSize(SizeD picture, SizeD canvas);

/// How far the zoomed picture moves, in extent coordinates (y up), so that the canvas window
/// starts at `position` (fractions of the zoomed size) from its left and bottom edges, capped
/// so that the window stays inside a picture that covers the canvas:
/// (−min(x × zoomed width, zoomed width − canvas width), −min(y × zoomed height, …)).
PointD windowOffset(PointD position, SizeD zoomed, SizeD canvas);

}  // namespace BackgroundGeometry

namespace CVHelper {

/// The background of a canvas of `canvasSize` as `backgroundFill` asks: a colour image, a
/// gradient of the canvas's extent, or the user's picture resized to cover the canvas (and
/// adjusted), at the origin. Nothing for "None", an unknown kind, "Image" without a picture or
/// a gradient that cannot be made. An error when the picture does not decode or an operation
/// on it fails. Writes the "resizing background image to" line.
Result<std::optional<Image>> makeBackground(const Mockup& mockup,
                                            const MockupRenderConfiguration& configuration,
                                            SizeD canvasSize, RenderAssets& assets, RenderLog& log);

/// The covering picture scaled by `backgroundImageZoom` and moved by windowOffset() for
/// `backgroundImagePosition`; nothing when the scale fails.
std::optional<Image> placeBackgroundPicture(const Image& picture,
                                            const MockupRenderConfiguration& configuration,
                                            SizeD canvasSize);

}  // namespace CVHelper

}  // namespace corvisto
