// The position editor's composition, built from the renderer's own steps so that the preview
// shows what the render will.
#include "layer_editors/PositionPreview.h"

#include "render/Background.h"
#include "render/GeometricOperations.h"
#include "render/MockupConfigurations.h"
#include "render/Renderer.h"

namespace corvisto {

std::optional<Image> composePositionPreview(const Image& frame,
                                            const std::optional<Image>& background,
                                            const PositionValues& values, const RectD& cropRect,
                                            SizeD fullFrame) {
    const SizeD size{frame.width(), frame.height()};
    const RectD canvas{0, 0, size.width, size.height};
    // Over a transparent canvas, so the turn is about the canvas centre wherever the frame is.
    auto placed = frame.translated(values.position.x, -values.position.y)
                      .compositedOver(Image::clear().cropped(canvas));
    placed = placed ? CVHelper::rotateAboutCenter(placed->cropped(canvas), values.rotation)
                    : std::nullopt;
    if (!placed) {
        return std::nullopt;
    }
    std::optional<Image> fill;
    if (background) {
        MockupRenderConfiguration placement;
        placement.backgroundImagePosition = values.backgroundPosition;
        placement.backgroundImageZoom = values.backgroundZoom;
        fill = CVHelper::placeBackgroundPicture(*background, placement, size);
    } else {
        fill = Image::color(kPositionBackdrop);
    }
    auto composed =
        fill ? placed->cropped(canvas).compositedOver(fill->cropped(canvas)) : std::nullopt;
    if (!composed) {
        return std::nullopt;
    }
    composed = composed->cropped(canvas);
    if (!cropRect.isZero()) {
        composed = composed->cropped(RenderGeometry::cropExtent(cropRect, fullFrame, size));
    }
    return composed;
}

}  // namespace corvisto
