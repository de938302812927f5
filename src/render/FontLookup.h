// Finding the installed font face a text layer names, through fontconfig, without falling back
// to some other font when the name is unknown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvisto {

/// One installed font face that text can be drawn with.
struct FontFace {
    /// The font file.
    std::string file;
    /// The face's (first) family name, e.g. "Nimbus Roman".
    std::string family;
    /// The face's PostScript name, e.g. "NimbusRoman-Regular"; empty when it has none.
    std::string postscriptName;
    /// A Pango font description naming exactly this face, without a size, e.g. "Nimbus Roman,"
    /// (the comma keeps Pango from reading "Roman" as a style) or "DejaVu Sans Bold".
    std::string description;

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

/// The face `name` stands for, tried in this order:
/// 1. a face whose PostScript name is `name` ("NimbusRoman-Bold");
/// 2. a face of the family `name` ("Nimbus Roman"), or of a family fontconfig's configuration
///    declares a same-metric substitute for it ("Times" is served by Nimbus Roman);
/// 3. for a PostScript-style name "Family-Style" ("Times-Roman", "Helvetica-BoldOblique"), the
///    face of that family (as in 2) nearest that weight and slant.
/// Names compare as fontconfig compares them: ignoring case and blanks. Only faces Pango can
/// draw (TrueType and CFF outlines) count. Nothing when no installed face fits: a generic
/// fallback font is never chosen in place of the named one.
///
/// Thread-safe; answers are remembered for the life of the process.
std::optional<FontFace> findFont(std::string_view name);

/// `face`'s description with a size in points, as Pango reads it ("Nimbus Roman, 26").
std::string fontDescription(const FontFace& face, int pointSize);

}  // namespace corvisto
