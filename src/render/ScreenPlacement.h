// Screen placement: one prepared picture cropped, scaled and warped into one screen of the
// frame, optionally cut by the screen mask, on a transparent canvas-sized image.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalogue/Mockup.h"
#include "common/Geometry.h"
#include "render/GeometricOperations.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "render/RenderAssets.h"
#include "render/RenderLog.h"

namespace corvisto {

/// A screen's picture ready to be placed (decoded, adjusted and, for a flipped composition,
/// mirrored), with a key naming all of that. The warped picture is kept under a key made from
/// it; an empty key keeps nothing.
struct ScreenPicture {
    Image image;
    std::string key;
};

/// The mockup's screen mask: the size of its picture and the picture at a wanted size.
struct ScreenMask {
    SizeD size;
    /// The mask at width × height: the picture itself at its own size, else its Lanczos
    /// resize; nothing when that fails.
    std::function<std::optional<Image>(SizeD)> atSize;

    /// A mask made from an image, resized on demand and kept nowhere.
    static ScreenMask fromImage(const Image& mask);
};

namespace ScreenGeometry {

/// The corners of a screen in canvas pixels (origin top-left, y down), each rounded (halves
/// away from zero) and pushed one pixel outward from the screen.
Quad expandedCorners(const CornerPosition& corners, double canvasWidth, double canvasHeight);

/// The bounding box (minX, minY, maxX − minX, maxY − minY) of the expanded corners.
RectD boundingBox(const Quad& corners);

/// The expanded corners of a screen layer that can be placed on the canvas; nothing, with a
/// diagnostic in `log`, for a layer without corners or whose box has no width or height.
std::optional<Quad> placeableCorners(const Layer& layer, double canvasWidth, double canvasHeight,
                                     RenderLog& log);

/// The size a picture of `pictureSize` is scaled to so that its longer side matches the
/// longer side of `box`: each side rounded, halves away from zero.
SizeD prescaledSize(SizeD pictureSize, SizeD box);

}  // namespace ScreenGeometry

namespace CVHelper {

/// `screen` put into the screen of `layer` on a transparent canvasWidth × canvasHeight image
/// at the origin: cropped to the screen's proportions when the configuration's `aspectFill` is
/// on, scaled to the screen's box, warped onto its expanded corners, then cut by `mask` (when
/// given) or placed on the transparent canvas. Writes the placement's progress lines to `log`.
///
/// Nothing when the layer has no corners, when its box has no width or height (both written
/// to the log's diagnostics) or when an image operation fails. `assets` keeps the warped
/// picture under the screen's key, so a later placement of the same picture into the same
/// screen does not resample it again.
std::optional<Image> placeScreenshot(const ScreenPicture& screen,
                                     const std::optional<ScreenMask>& mask, const Layer& layer,
                                     const LayerRenderConfiguration& configuration,
                                     double canvasWidth, double canvasHeight, RenderAssets& assets,
                                     RenderLog& log);

}  // namespace CVHelper

}  // namespace corvisto
