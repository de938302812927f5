// Where the parts of a store picture go: the caption's box above or below, the device fitted
// into the rest, all inside margins.
#pragma once

#include "batch/Plan.h"
#include "common/Geometry.h"

namespace corvisto::batch {

/// The rectangles of one store picture, in pixels from its top-left corner.
struct StoreLayout {
    /// The caption's box; the caption is fitted inside it.
    RectD caption;
    /// Where the device may go.
    RectD deviceArea;
    /// The caption's largest and smallest title size, pixels per em.
    double largestSize = 0;
    double smallestSize = 0;
};

/// The line height captions are given room for, in ems: generous enough for scripts with tall
/// marks (Arabic) and for Japanese and Chinese fonts.
inline constexpr double kCaptionLineHeight = 1.45;

/// The layout of a `canvas`-sized picture with `style`. The caption's box is as high as the
/// style's lines at the largest size need; the margin lies around everything and between the
/// caption and the device.
StoreLayout storeLayout(PixelSize canvas, const CaptionStyle& style);

/// The device, `device` pixels in size, scaled uniformly to fill `area` as far as it can and
/// centred in it; whole pixels.
RectD placeDevice(SizeD device, const RectD& area);

}  // namespace corvisto::batch
