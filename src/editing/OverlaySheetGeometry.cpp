/*
 * Turns a background's size into starting positions and slider ranges, and an image's size into a
 * preview size. No state is shared: each result depends on the arguments alone. An x of exactly 0
 * doubles as the mark of an unplaced layer, which placeIfUnplaced() tests before it takes
 * startingPosition().
 */
#include "editing/OverlaySheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace corvisto::overlay_sheet {
namespace {

constexpr double kPreviewLongerSide = 500;

// 0 to `length` − `kept`, never a reversed range.
SliderRange positionRange(double length, double kept) {
    return {0, std::max(0.0, length - kept)};
}

}  // namespace

PointD startingPosition(SizeD background) {
    return {background.width * 0.5 - 200, background.height * 0.5 - 50};
}

bool isUnplaced(double xPosition) {
    return xPosition == 0;
}

TextSliderRanges textSliderRanges(SizeD background) {
    return {
        .xPosition = positionRange(background.width, 100),
        .yPosition = positionRange(background.height, 100),
        .rotation = {-3.15, 3.15},
        .fontSize = {25, 150},
        .opacity = {0.5, 1},
    };
}

LogoSliderRanges logoSliderRanges(SizeD background) {
    return {
        .opacity = {0.2, 1},
        .scale = {0.3, 2},
        .xPosition = positionRange(background.width, 200),
        .yPosition = positionRange(background.height, 200),
    };
}

SizeD previewSize(SizeD image) {
    const double longer = std::max(image.width, image.height);
    // Negated so that NaN sides also end here, before anything is divided by `longer`.
    if (!(image.width > 0 && image.height > 0)) {
        return {};
    }
    // A 4000 × 3 image has factor 0.125; its height rounds to 0 and is raised to 1.
    const double factor = kPreviewLongerSide / longer;
    // std::round rounds halves away from zero.
    return {std::max(1.0, std::round(image.width * factor)),
            std::max(1.0, std::round(image.height * factor))};
}

}  // namespace corvisto::overlay_sheet
