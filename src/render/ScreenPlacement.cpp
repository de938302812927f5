/*
 * Fits one picture to a mockup screen by turning the layer's fractional corners into pixels,
 * shrinking or growing the picture to about the right size and then warping it onto those corners.
 * placeScreenshot drives the steps and gives up with nothing as soon as one fails. The quad from
 * placeableCorners is the warp's target, and its bounding box sets both the pre-scale size and the
 * final position. RenderAssets holds warped pictures between calls, so a hit there skips scaling
 * and warping but not cropping or masking.
 */
#include "render/ScreenPlacement.h"

#include <algorithm>
#include <cmath>

#include "catalogue/MockupQueries.h"

namespace corvisto {

namespace ScreenGeometry {

Quad expandedCorners(const CornerPosition& corners, double canvasWidth, double canvasHeight) {
    // Rounds before adding the offset, so the push is exactly one pixel: on a canvas 1000 wide, x
    // = 0.1004 gives 100.4, then 100, then 99 for a left corner.
    const auto pixel = [&](const Point& point, double dx, double dy) {
        return PointD{std::round(point.x * canvasWidth) + dx,
                      std::round(point.y * canvasHeight) + dy};
    };
    // The direction of the push follows the corner's name, not where the corner really lies. An
    // upright screen from (100, 400) to (500, 1200) becomes (99, 399) to (501, 1201), two pixels
    // larger each way.
    return {pixel(corners.tl, -1, -1), pixel(corners.tr, 1, -1), pixel(corners.br, 1, 1),
            pixel(corners.bl, -1, 1)};
}

RectD boundingBox(const Quad& corners) {
    // The initializer-list form of std::minmax returns values, not references, so nothing here
    // points into the temporary list.
    const auto [minX, maxX] = std::minmax(
        {corners.topLeft.x, corners.topRight.x, corners.bottomRight.x, corners.bottomLeft.x});
    const auto [minY, maxY] = std::minmax(
        {corners.topLeft.y, corners.topRight.y, corners.bottomRight.y, corners.bottomLeft.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

std::optional<Quad> placeableCorners(const Layer& layer, double canvasWidth, double canvasHeight,
                                     RenderLog& log) {
    if (!layer.cornerPositions) {
        log.problem("screen layer \"", layer.id, "\" has no corner positions; it is skipped");
        return std::nullopt;
    }
    const Quad quad = expandedCorners(*layer.cornerPositions, canvasWidth, canvasHeight);
    const RectD box = boundingBox(quad);
    // Asked as "not all good" because a NaN width or height fails every comparison and so lands
    // here too. Corners that all meet in one point still pass: the outward push gives them a 2 by
    // 2 box.
    if (!(box.width > 0 && box.height > 0 && std::isfinite(box.width) &&
          std::isfinite(box.height))) {
        log.problem("screen layer \"", layer.id, "\" has a box of no area; it is skipped");
        return std::nullopt;
    }
    return quad;
}

SizeD prescaledSize(SizeD pictureSize, SizeD box) {
    // One factor for both sides keeps the proportions; the warp does the remaining stretch. A 1000
    // × 2000 picture for a 402 × 802 box has the factor 802 / 2000 = 0.401 and becomes 401 × 802.
    const double scale =
        std::max(box.width, box.height) / std::max(pictureSize.width, pictureSize.height);
    return {std::round(pictureSize.width * scale), std::round(pictureSize.height * scale)};
}

}  // namespace ScreenGeometry

ScreenMask ScreenMask::fromImage(const Image& mask) {
    // The lambda captures its own Image object, so it does not depend on the caller's reference
    // once this returns.
    return {{mask.width(), mask.height()}, [mask](SizeD wanted) -> std::optional<Image> {
                if (mask.width() == wanted.width && mask.height() == wanted.height) {
                    return mask;
                }
                return Utils::lanczosResize(mask, wanted.width, wanted.height);
            }};
}

namespace CVHelper {

namespace {

/// The key of the warped picture: the picture's own key plus everything the crop, the scale
/// and the warp read.
std::string warpKey(const ScreenPicture& screen, const CornerPosition& corners, bool aspectFill,
                    double canvasWidth, double canvasHeight) {
    // Without this, two pictures lacking a key would share one warp key whenever their corners and
    // canvas agree, and one would be shown for the other.
    if (screen.key.empty()) {
        return {};
    }
    // The corners are fractions, so the canvas size has to be in the key: the same fractions land
    // on other pixels on another canvas.
    std::string key = "warp|" + screen.key + (aspectFill ? "|fill|" : "|stretch|") +
                      formatDouble(canvasWidth) + "x" + formatDouble(canvasHeight);
    for (const Point* point : {&corners.tl, &corners.tr, &corners.br, &corners.bl}) {
        key += "|" + formatDouble(point->x) + "," + formatDouble(point->y);
    }
    return key;
}

/// The picture on the transparent canvas with its top-left corner at the box's.
std::optional<Image> placeOnCanvas(const Image& warped, const RectD& box, double canvasWidth,
                                   double canvasHeight) {
    // The vertical shift is measured up from the canvas's bottom edge, while the box counts down
    // from the top. With a canvas 2000 high and a box from 399 to 1201, the shift is 2000 - 1201 =
    // 799.
    const Image placed = warped.translated(box.x, canvasHeight - (box.y + box.height));
    const auto composed = placed.compositedOver(Image::clear());
    // The crop also removes what sticks out of the canvas. A screen touching the left edge has a
    // box starting at x = -1 because of the outward push.
    return composed ? std::optional(composed->cropped({0, 0, canvasWidth, canvasHeight}))
                    : std::nullopt;
}

}  // namespace

std::optional<Image> placeScreenshot(const ScreenPicture& screen,
                                     const std::optional<ScreenMask>& mask, const Layer& layer,
                                     const LayerRenderConfiguration& configuration,
                                     double canvasWidth, double canvasHeight, RenderAssets& assets,
                                     RenderLog& log) {
    const auto quad = ScreenGeometry::placeableCorners(layer, canvasWidth, canvasHeight, log);
    if (!quad) {
        return std::nullopt;
    }
    // Dereferencing is fine here because placeableCorners returns a quad only for a layer that has
    // corners.
    const CornerPosition& corners = *layer.cornerPositions;

    // 1. Aspect crop to the screen's proportions.
    Image picture = screen.image;
    if (configuration.aspectFill) {
        // The layer's size is a fraction of the canvas, hence the multiplication. Without aspect
        // fill the whole picture is stretched onto the corners instead.
        const SizeD screenSize = screenLayerSize(layer).value_or(SizeD{});
        const auto cropped = Utils::aspectCrop(picture, screenSize.width * canvasWidth,
                                               screenSize.height * canvasHeight);
        if (!cropped) {
            return std::nullopt;
        }
        picture = *cropped;
    }

    // 2. and 3. The expanded corners and their bounding box.
    log.line("placement  tl:", quad->topLeft.x, ",", quad->topLeft.y, " tr:", quad->topRight.x, ",",
             quad->topRight.y, " br:", quad->bottomRight.x, ",", quad->bottomRight.y,
             " bl:", quad->bottomLeft.x, ",", quad->bottomLeft.y, " size ",
             std::abs(quad->topLeft.x - quad->topRight.x), " x ",
             std::abs(quad->topLeft.y - quad->bottomLeft.y));
    const RectD box = ScreenGeometry::boundingBox(*quad);
    const Stopwatch resizeTime;

    // 4. and 5. Pre-scale and warp, unless an earlier render kept the warped picture.
    const std::string key =
        warpKey(screen, corners, configuration.aspectFill, canvasWidth, canvasHeight);
    std::optional<Image> warped = assets.kept(key);
    // Stays empty when the warped picture was kept. It is declared out here so that scaling and
    // warping can be timed apart.
    std::optional<Image> prescaled;
    if (!warped) {
        const SizeD size = ScreenGeometry::prescaledSize({picture.width(), picture.height()},
                                                         {box.width, box.height});
        prescaled = Utils::lanczosResize(picture, size.width, size.height);
        // Fixed before the warp, which would otherwise resize again for every tile it fills.
        if (prescaled) {
            prescaled = CVHelper::materialize(*prescaled);
        }
        // Catches a failed resize as well as a failed materialize.
        if (!prescaled) {
            return std::nullopt;
        }
    }
    log.line("resizing screenshot from ", picture.width(), " to ", box.width, " took ",
             resizeTime.seconds(), " seconds.");
    const Stopwatch warpTime;
    if (!warped) {
        // The dereference relies on the block above having run: both depend on the same empty
        // `warped`, and that block returns unless it has set `prescaled`.
        warped = assets.keep(key, Utils::applyPerspectiveTransform(*prescaled, *quad));
        if (!warped) {
            return std::nullopt;
        }
    }
    log.line("perspective transform took ", warpTime.seconds(), " seconds.");

    // 6. Cut by the mask, or put on the transparent canvas.
    const Stopwatch placeTime;
    if (!mask) {
        auto placed = placeOnCanvas(*warped, box, canvasWidth, canvasHeight);
        log.line("placing screenshot in canvas took ", placeTime.seconds(), " seconds.");
        return placed;
    }
    const SizeD canvasSize{canvasWidth, canvasHeight};
    // The mask is brought to the full canvas size, not the box's, because the blend below places
    // the picture by its position on the canvas.
    const auto canvasMask = mask->atSize(canvasSize);
    if (!canvasMask) {
        return std::nullopt;
    }
    if (mask->size != canvasSize) {
        log.line("upscaling mask took ", placeTime.seconds(), " seconds.");
    }
    log.line("placing image with bounding box at ", std::floor(box.x), ",", box.y);
    const Stopwatch maskTime;
    // This offset is the box's top-left corner counted down from the top, without the flip that
    // placeOnCanvas makes.
    auto masked = Utils::maskBlend(*canvasMask, *warped, {box.x, box.y});
    log.line("applying mask took ", maskTime.seconds(), " seconds.");
    return masked;
}

}  // namespace CVHelper

}  // namespace corvisto
