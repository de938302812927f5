// Arithmetic of the text and logo sheets: where an unplaced layer starts, what the sliders span
// and how large a preview is. Plain values, no Qt.
#pragma once

#include "common/Geometry.h"

namespace corvisto {

/// The span of one slider.
struct SliderRange {
    double from = 0;
    double to = 0;

    friend bool operator==(const SliderRange&, const SliderRange&) = default;
};

/// The sliders of the text sheet on a background of a given size.
struct TextSliderRanges {
    SliderRange xPosition;
    SliderRange yPosition;
    SliderRange rotation;
    SliderRange fontSize;
    SliderRange opacity;

    friend bool operator==(const TextSliderRanges&, const TextSliderRanges&) = default;
};

/// The sliders of the logo sheet on a background of a given size.
struct LogoSliderRanges {
    SliderRange opacity;
    SliderRange scale;
    SliderRange xPosition;
    SliderRange yPosition;

    friend bool operator==(const LogoSliderRanges&, const LogoSliderRanges&) = default;
};

namespace overlay_sheet {

/// Where a layer that was never placed starts on `background`: a little left of and above
/// its centre.
PointD startingPosition(SizeD background);

/// Whether a layer at `xPosition` was never placed (a placed layer keeps its position, even at
/// y = 0).
bool isUnplaced(double xPosition);

/// Moves a layer that was never placed to its starting position on `background`.
template <typename Layer>
void placeIfUnplaced(Layer& layer, SizeD background) {
    if (isUnplaced(layer.xPosition)) {
        const PointD start = startingPosition(background);
        layer.xPosition = start.x;
        layer.yPosition = start.y;
    }
}

/// The text sheet's sliders: positions keep 100 pixels of the block inside the background;
/// a background narrower or lower than that gives a range of one value, 0.
TextSliderRanges textSliderRanges(SizeD background);

/// The logo sheet's sliders: positions keep 200 pixels of the logo inside the background; a
/// background narrower or lower than that gives a range of one value, 0.
LogoSliderRanges logoSliderRanges(SizeD background);

/// The size a sheet's preview of `image` is reduced (or enlarged) to: 500 pixels on the longer
/// side, each side rounded to whole pixels with halves away from zero; at least one pixel.
/// Zero for an image without area.
SizeD previewSize(SizeD image);

}  // namespace overlay_sheet
}  // namespace corvisto
