// Text and logo overlays: drawn over a finished composition, placed and sized in pixels of a
// reference image (the unscaled frame image in a render, the preview image in the editors).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/Geometry.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"

namespace corvisto {

/// The rounded box drawn behind a text block: its size, how far the text is moved from the
/// box's bottom-left corner (x right, y up, whole pixels) and its corner radius.
struct TextBackgroundBox {
    SizeD size;
    PointD textOffset;
    double cornerRadius = 0;

    friend bool operator==(const TextBackgroundBox&, const TextBackgroundBox&) = default;
};

namespace CVHelper {

/// The text drawn on `canvas` (an image whose extent starts at the origin). Positions and the
/// font size of `layer` are pixels of a `referenceWidth` × `referenceHeight` image and are
/// scaled to the canvas. The result has the canvas's extent: whatever falls outside is cut
/// away. When there is nothing to draw (a font that is not installed, a point size of 0, a
/// text without visible glyphs) or a step fails, the canvas comes back unchanged.
///
/// May run on any thread; libvips serialises the Pango part (its font map is shared).
Image renderTextLayer(const TextLayer& layer, const Image& canvas, double referenceWidth,
                      double referenceHeight);

/// The logo drawn on `canvas`: normalised to 500 pixels on its longer side, then scaled by
/// `scale` × (canvas width / reference width) and placed with its top-left corner at the scaled
/// position. Logo bytes that do not decode, or a failing step, leave the canvas unchanged.
Image renderLogoLayer(const LogoLayer& layer, const Image& canvas, double referenceWidth,
                      double referenceHeight);

/// The text layers in list order, then the logo layers, drawn on `canvas` as the two functions
/// above draw them. Many overlays are drawn one at a time into a copy of the canvas, each block
/// released before the next is made, so memory does not grow with their count.
Image renderOverlays(const std::vector<TextLayer>& texts, const std::vector<LogoLayer>& logos,
                     const Image& canvas, double referenceWidth, double referenceHeight);

}  // namespace CVHelper

namespace overlay_geometry {

/// The point size text is looked up at: truncate(fontSize × horizontal scale).
int textPointSize(double fontSize, double horizontalScale);

/// The box behind a trimmed text image of `textWidth` × `textHeight` pixels holding
/// `characterCount` user-perceived characters: half an average character width wider, a
/// quarter taller, the text centred (rounded up to whole pixels), corner radius height / 3.
TextBackgroundBox textBackgroundBox(double textWidth, double textHeight,
                                    std::size_t characterCount);

/// The size a logo of `width` × `height` is normalised to before its scale is applied: 500
/// pixels on the longer side, each side rounded to whole pixels (halves away from zero).
SizeD normalizedLogoSize(double width, double height);

/// The number of user-perceived characters (grapheme clusters) of UTF-8 text.
std::size_t userPerceivedCharacterCount(std::string_view text);

}  // namespace overlay_geometry

}  // namespace corvisto
