// A canvas that many overlays are drawn into one at a time, in place.
#pragma once

#include <optional>

#include "render/Image.h"

namespace corvisto {

/// A private copy of a canvas's working pixels. Each overlay drawn is composited over the part
/// of the canvas it covers and written back in place; nothing of it is kept, so memory stays at
/// one canvas however many overlays are drawn (a chain of lazy composites keeps every one
/// alive until the end). Not for use from several threads at once.
class OverlayCanvas {
public:
    /// The canvas fixed in memory; nothing for an image without a finite, non-empty extent or
    /// one beyond the picture size limit.
    static std::optional<OverlayCanvas> of(const Image& canvas);

    /// `overlay` (placed on the canvas's plane) composited over the canvas where they meet.
    /// False, with the canvas unchanged, when it could not be drawn.
    bool draw(const Image& overlay);

    /// The canvas with everything drawn; it shares the pixels, so no draw may follow.
    Image finish() &&;

private:
    OverlayCanvas(Image canvas) : m_canvas(std::move(canvas)) {}

    Image m_canvas;
};

}  // namespace corvisto
