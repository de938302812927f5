// The cropper's window arithmetic.
#include "editing/CropWindow.h"

#include <algorithm>
#include <cmath>

namespace corvisto::CropArithmetic {
namespace {

/// The centre coordinate that keeps a span of `length` about it inside 0...`limit`.
double clampedCenter(double center, double length, double limit) {
    // The near edge is tested first, so a span longer than `limit` starts at 0 and overruns the
    // far end.
    if (center - length / 2 < 0) {
        return length / 2;
    }
    if (center + length / 2 > limit) {
        return limit - length / 2;
    }
    return center;
}

/// The length of a span about `center` cut back to stay inside 0...`limit`.
double clampedLength(double center, double length, double limit) {
    // The centre is fixed, so what is cut off one end comes off the other too: centre 30 and
    // length 100 within 200 become length 60, spanning 0 to 60.
    if (center - length / 2 < 0) {
        return 2 * center;
    }
    if (center + length / 2 > limit) {
        return 2 * (limit - center);
    }
    return length;
}

}  // namespace

double fitScale(SizeD container, SizeD image) {
    // The smaller ratio makes both axes fit: a 415 × 315 container and an 800 × 400 image give
    // min(0.5, 0.75) = 0.5.
    return std::min((container.width - kContainerMargin) / image.width,
                    (container.height - kContainerMargin) / image.height);
}

// The divisions run on integers before the conversion to double: 1003 × 501 gives side 250 and
// centre (501, 250).
CropWindow defaultWindow(int width, int height) {
    // A whole-pixel centre and side.
    const int side = width / 4;
    const int centreX = width / 2;
    const int centreY = height / 2;
    return {{double(centreX), double(centreY)}, {double(side), double(side)}};
}

CropWindow windowFor(const RectD& cropRect, int width, int height) {
    if (cropRect.isZero()) {
        return defaultWindow(width, height);
    }
    return {{cropRect.x + cropRect.width / 2, cropRect.y + cropRect.height / 2},
            {cropRect.width, cropRect.height}};
}

CropWindow moved(const CropWindow& start, PointD translation, SizeD image) {
    CropWindow window = start;
    // Clamping starts from `start`, so `translation` is the whole offset from there, not a step
    // since the previous result.
    window.center.x = clampedCenter(start.center.x + translation.x, start.size.width, image.width);
    window.center.y =
        clampedCenter(start.center.y + translation.y, start.size.height, image.height);
    return window;
}

CropWindow resized(const CropWindow& start, PointD direction, PointD translation, SizeD image) {
    CropWindow window = start;
    // Doubled because the centre stays put and both edges move: width 100 dragged by 10 with
    // direction −1 gives 80, and dragged by 60 gives |−20| = 20.
    const double height = std::abs(start.size.height + translation.y * direction.y * 2);
    const double width = std::abs(start.size.width + translation.x * direction.x * 2);
    window.size.height = clampedLength(start.center.y, height, image.height);
    window.size.width = clampedLength(start.center.x, width, image.width);
    return window;
}

RectD confirmedRect(const CropWindow& window) {
    // Corner and size are truncated separately: centre x 60.5 with width 100.5 gives left 10 (from
    // 10.25) and width 100.
    return {std::trunc(window.center.x - window.size.width / 2),
            std::trunc(window.center.y - window.size.height / 2), std::trunc(window.size.width),
            std::trunc(window.size.height)};
}

}  // namespace corvisto::CropArithmetic
