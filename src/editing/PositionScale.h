// The position editor shows the frame with its shorter side at 700 pixels; its sliders count
// in pixels of that display and the configuration in pixels of the full frame.
#pragma once

#include "common/Geometry.h"

namespace corvisto {

/// How the position editor shows a frame of `frame` pixels.
struct PositionScale {
    /// The frame image's own size.
    SizeD frame;
    /// The size it is shown at: each side × 700 / shorter side, rounded with halves away from
    /// zero.
    SizeD shown;

    /// The shorter side of the shown frame, in pixels; also the sliders' range.
    static constexpr double kRenderSize = 700;

    /// The scale for a frame of `frame` pixels (which must have an area).
    static PositionScale forFrame(SizeD frame);

    /// A position in frame pixels as slider values (pixels of the shown frame).
    PointD toShown(PointD framePosition) const;
    /// Slider values back in frame pixels. The same shown size both ways, so values that
    /// were not moved come back as they went in, whether the frame was reduced or enlarged.
    PointD toFrame(PointD shownPosition) const;
};

}  // namespace corvisto
