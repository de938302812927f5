/*
 * Draws a text or logo layer over the background at the background's full size, then shrinks the
 * result to the preview size, so the layer is laid out against the full canvas and not the reduced
 * one.
 */
#include "layer_editors/OverlayPreview.h"

#include "editing/OverlaySheetGeometry.h"
#include "render/GeometricOperations.h"
#include "render/Overlays.h"
#include "ui_support/RasterImage.h"

namespace corvisto::overlay_sheet {
namespace {

std::optional<QImage> reduced(const Image& drawn) {
    const SizeD size = previewSize({drawn.width(), drawn.height()});
    // Without a positive width there is nothing to resize, so the preview counts as failed.
    if (size.width <= 0) {
        return std::nullopt;
    }
    const auto resized = Utils::lanczosResize(drawn, size.width, size.height);
    return resized ? toQImage(*resized) : std::nullopt;
}

}  // namespace

std::optional<QImage> textPreview(const TextLayer& layer, const Image& background) {
    return reduced(
        CVHelper::renderTextLayer(layer, background, background.width(), background.height()));
}

std::optional<QImage> logoPreview(const LogoLayer& layer, const Image& background) {
    return reduced(
        CVHelper::renderLogoLayer(layer, background, background.width(), background.height()));
}

std::optional<Image> backgroundImage(const QImage& picture) {
    // A null picture and a failed conversion both come out as nothing, so callers have one case to
    // check.
    const auto raster = picture.isNull() ? std::nullopt : toRaster(picture);
    return raster ? imageFromRaster(*raster) : std::nullopt;
}

}  // namespace corvisto::overlay_sheet
