#include "render/OverlayCanvas.h"

#include "render/ImageEngine_p.h"

namespace corvisto {

using vips::VImage;

std::optional<OverlayCanvas> OverlayCanvas::of(const Image& canvas) {
    return engine::guarded("overlay canvas", [&] {
        const engine::PixelBox box = engine::finiteBoxOf(canvas);
        engine::refuseAboveLimit(box.width(), box.height());
        // Pixels of our own, which draw() may then change in place: copy_memory() alone would
        // hand back pixels already in memory, shared with whoever else holds them.
        return OverlayCanvas(ImageInternals::make(
            engine::pixelsIn(canvas, box).copy().copy_memory(), box, canvas.extent()));
    });
}

bool OverlayCanvas::draw(const Image& overlay) {
    const Image part = overlay.cropped(m_canvas.extent());
    if (part.isEmpty()) {
        return true;
    }
    return engine::guarded(
               "overlay",
               [&] {
                   const engine::PixelBox canvasBox = ImageInternals::rasterBox(m_canvas);
                   const engine::PixelBox box =
                       engine::intersect(engine::finiteBoxOf(part), canvasBox);
                   if (box.isEmpty()) {
                       return true;
                   }
                   const auto composed = part.compositedOver(m_canvas);
                   if (!composed) {
                       engine::refuse("the overlay could not be composited");
                   }
                   // Computed in full before any canvas pixel changes, since it reads them.
                   const VImage pixels = engine::pixelsIn(*composed, box).copy_memory();
                   VImage canvasPixels = *ImageInternals::raster(m_canvas);
                   canvasPixels.draw_image(pixels, engine::toInt(box.left - canvasBox.left),
                                           engine::toInt(canvasBox.top - box.top));
                   return true;
               })
        .value_or(false);
}

Image OverlayCanvas::finish() && {
    return std::move(m_canvas);
}

}  // namespace corvisto
