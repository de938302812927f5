// The text and logo sheets show the whole canvas the overlays are drawn on, with what the crop
// cuts away dimmed, so a layer lands in the export exactly where the sheet shows it.
#pragma once

#include <QImage>
#include <QRectF>

#include "common/Geometry.h"

namespace corvisto {

class MockupDocument;

/// The editor's base frame picture size in pixels; zero until its files are loaded.
SizeD baseFrameOf(const MockupDocument& document);

/// The part of the canvas a crop keeps, as fractions of the canvas (origin top-left); the
/// whole canvas for no crop (a zero rectangle) or an unknown frame size. `cropRect` is measured
/// against the base frame picture of `baseFrame` pixels, origin bottom-left, as stored.
QRectF keptFraction(const RectD& cropRect, SizeD baseFrame);

/// `image` with everything outside `kept` (fractions) darkened; the image itself when `kept`
/// covers it all.
QImage dimmedOutside(const QImage& image, const QRectF& kept);

}  // namespace corvisto
