// The position editor's units.
#include "editing/PositionScale.h"

#include <algorithm>
#include <cmath>

namespace corvisto {

PositionScale PositionScale::forFrame(SizeD frame) {
    // A 1000 × 2001 frame has scale 0.7 and is shown at 700 × 1401, rounded from 1400.7.
    const double scale = kRenderSize / std::min(frame.width, frame.height);
    return {frame, {std::round(frame.width * scale), std::round(frame.height * scale)}};
}

PointD PositionScale::toShown(PointD framePosition) const {
    // Uses the rounded `shown` size per axis, not the unrounded scale, so that toFrame() inverts
    // it.
    return {shown.width * (framePosition.x / frame.width),
            shown.height * (framePosition.y / frame.height)};
}

PointD PositionScale::toFrame(PointD shownPosition) const {
    return {shownPosition.x / shown.width * frame.width,
            shownPosition.y / shown.height * frame.height};
}

}  // namespace corvisto
