// The position editor's composition: the shown frame moved and turned on its canvas over the
// background picture (panned and zoomed) or light grey, cut to the composition's crop.
#pragma once

#include <optional>

#include "common/Geometry.h"
#include "common/Rgba.h"
#include "render/Image.h"

namespace corvisto {

/// The values the position editor edits, in its own units: the position in pixels of the
/// shown frame (x right, y down), the rotation in radians, the background's position as
/// fractions of its zoomed size and its zoom.
struct PositionValues {
    PointD position;
    double rotation = 0;
    PointD backgroundPosition;
    double backgroundZoom = 1;

    friend bool operator==(const PositionValues&, const PositionValues&) = default;
};

/// Behind the frame when the background is not a picture.
inline constexpr Rgba kPositionBackdrop{2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0};

/// `frame` (at the origin, at its shown size) moved by the values' position and turned about
/// its canvas centre, over `background` (a picture covering the canvas, then zoomed and panned)
/// or, without one, over kPositionBackdrop; cut to the canvas and then to `cropRect` (pixels of
/// a full-size frame of `fullFrame`, origin top-left; the zero rectangle cuts nothing).
/// Nothing when an operation fails.
std::optional<Image> composePositionPreview(const Image& frame,
                                            const std::optional<Image>& background,
                                            const PositionValues& values, const RectD& cropRect,
                                            SizeD fullFrame);

}  // namespace corvisto
