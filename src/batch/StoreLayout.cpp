/*
 * Computes a store picture's rectangles in whole pixels, y growing downwards. storeLayout reserves
 * the caption's box first and leaves the remaining height to the device; placeDevice then fits a
 * size into such an area. Both are plain arithmetic without shared state.
 */
#include "batch/StoreLayout.h"

#include <algorithm>
#include <cmath>

namespace corvisto::batch {

StoreLayout storeLayout(PixelSize canvas, const CaptionStyle& style) {
    const double width = canvas.width;
    const double height = canvas.height;
    // Margin and text sizes are fractions of the shorter side, so turning the canvas does not
    // change them.
    const double shorter = std::min(width, height);
    const double margin = std::round(style.margin * shorter);
    StoreLayout layout;
    layout.largestSize = std::max(1.0, std::floor(style.size * shorter));
    // The clamp needs its upper bound to be at least 1, which the line above ensures; a minSize
    // larger than size ends up equal to it.
    layout.smallestSize = std::clamp(std::ceil(style.minSize * shorter), 1.0, layout.largestSize);
    const double subtitleRoom =
        style.subtitleLines > 0
            ? 0.25 + style.subtitleLines * kCaptionLineHeight * style.subtitleScale
            : 0.0;
    const double captionHeight =
        std::ceil(layout.largestSize * (style.maxLines * kCaptionLineHeight + subtitleRoom));
    // Never more than half the picture: the device needs the rest.
    const double boxHeight = std::min(captionHeight, std::floor((height - 3 * margin) / 2));
    const double innerWidth = std::max(0.0, width - 2 * margin);
    // Three margins: top, middle and bottom. With height 2000, margin 50 and box 232 the device
    // gets 1618; placed below, it runs from 332 to 1950.
    const double deviceHeight = std::max(0.0, height - 3 * margin - boxHeight);
    if (style.position == CaptionPosition::Above) {
        layout.caption = {margin, margin, innerWidth, boxHeight};
        layout.deviceArea = {margin, 2 * margin + boxHeight, innerWidth, deviceHeight};
    } else {
        layout.deviceArea = {margin, margin, innerWidth, deviceHeight};
        layout.caption = {margin, 2 * margin + deviceHeight, innerWidth, boxHeight};
    }
    return layout;
}

RectD placeDevice(SizeD device, const RectD& area) {
    // Written as a negated comparison so that NaN is caught too, and before the divisions below.
    if (!(device.width > 0) || !(device.height > 0)) {
        return {area.x, area.y, 0, 0};
    }
    // The smaller ratio makes both sides fit: 1000x2000 in 900x1000 scales by 0.5 to 500x1000, 200
    // pixels in from the left.
    const double scale = std::min(area.width / device.width, area.height / device.height);
    const double width = std::max(1.0, std::floor(device.width * scale));
    const double height = std::max(1.0, std::floor(device.height * scale));
    return {std::round(area.x + (area.width - width) / 2),
            std::round(area.y + (area.height - height) / 2), width, height};
}

}  // namespace corvisto::batch
