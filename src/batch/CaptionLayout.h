// Captions of store pictures: a title and an optional subtitle, wrapped to a box and sized to
// fit it, in any script. Shaped and drawn by Pango and Cairo.
#pragma once

#include <string>

#include "batch/Captions.h"
#include "batch/Plan.h"
#include "common/Geometry.h"
#include "common/Result.h"
#include "render/Image.h"

namespace corvisto::batch {

/// What to fit and where.
struct CaptionRequest {
    Caption text;
    CaptionStyle style;
    /// A font family (or a comma-separated list); empty lets fontconfig choose for the language.
    std::string fontFamily;
    /// A BCP 47 tag: picks fonts and glyph forms (Japanese or Chinese forms of Han characters).
    std::string language;
    TextDirection direction = TextDirection::LeftToRight;
    /// The box in pixels.
    int boxWidth = 0;
    int boxHeight = 0;
    /// The title's size in pixels per em: the largest wanted and the smallest allowed.
    double largestSize = 0;
    double smallestSize = 0;
};

/// A caption drawn at the largest size that fits.
struct FittedCaption {
    /// boxWidth × boxHeight, transparent where there is no text, at the origin; lines are
    /// aligned across the box and the block is centred in its height.
    Image image;
    /// The title's size in pixels per em; the subtitle's is this times the style's scale.
    double size = 0;
    int titleLines = 0;
    int subtitleLines = 0;
    /// Where the glyphs' ink lies in the box, top-left origin.
    RectD ink;
};

/// The caption needs more lines or room than the box has, even at the smallest size.
inline constexpr long kCaptionTooLongCode = 1;
/// Some characters have no glyph in any installed font (they would show as boxes).
inline constexpr long kMissingGlyphsCode = 2;

/// The caption at the largest whole pixel size between the smallest and the largest at which
/// the title takes at most `maxLines` lines, the subtitle at most `subtitleLines`, and all ink
/// lies inside the box. Lines wrap at word boundaries (between characters in scripts without
/// spaces, such as Japanese and Chinese, and inside a word longer than the box). An error when
/// it does not fit even at the smallest size, or when a character has no glyph in any font:
/// a caption is never cut off, overflowing or drawn with boxes.
///
/// Thread-safe: each thread shapes with a font map of its own.
[[nodiscard]] Result<FittedCaption> fitCaption(const CaptionRequest& request);

}  // namespace corvisto::batch
