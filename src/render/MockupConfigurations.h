// The render configuration: everything the user chose for one mockup, as plain values. The app
// wraps them in observable objects; a render works on a snapshot copy, which is cheap because
// pictures are shared immutable bytes.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Bytes.h"
#include "common/Geometry.h"
#include "common/Rgba.h"

namespace corvisto {

/// A new random identifier: a version 4 UUID in its standard lowercase text form.
std::string newLayerId();

/// Colour adjustments of one picture. The defaults change nothing (hue 180 is no turn; the
/// default 180.4 is what the editors start from).
struct ImageAdjustments {
    double brightness = 0;
    double contrast = 1.0;
    double saturation = 1.0;
    /// Gaussian blur in pixels of the unscaled frame image; none at 0 or below.
    double blur = 0;
    /// Hue turn in degrees; 180 is no turn.
    double hue = 180.4;

    friend bool operator==(const ImageAdjustments&, const ImageAdjustments&) = default;
};

/// The picture in one screen and how it is shown. The inherited adjustment fields are carried
/// for the editors; the renderer reads `adjustments`.
struct LayerRenderConfiguration : ImageAdjustments {
    LayerRenderConfiguration() = default;
    explicit LayerRenderConfiguration(SharedBytes pictureBytes) : data(std::move(pictureBytes)) {}

    /// Crop the picture to the screen's proportions before it is warped.
    bool aspectFill = false;
    /// The encoded picture; null when there is none.
    SharedBytes data;
    /// Adjustments of the picture; none leaves it as it is.
    std::optional<ImageAdjustments> adjustments;
};

/// Screen configurations keyed by the `id` of their "SCREENSHOT" layer.
using LayersConfigDictionary = std::map<std::string, LayerRenderConfiguration>;

/// One text overlay. Positions and sizes are in pixels of the unscaled frame image, origin
/// top-left. Layers are equal when their ids are equal; a C++ copy keeps the id (it is the same
/// layer, for example in a render's snapshot), `copyWithNewId` makes a new layer.
struct TextLayer {
    double xPosition = 0;
    double yPosition = 0;
    /// Radians about the block's centre, counter-clockwise as seen.
    double rotation = 0;
    double opacity = 1.0;
    double fontSize = 75.0;
    Rgba textColor = standard_colors::kCyan;
    Rgba backgroundColor = standard_colors::kRed;
    /// A PostScript-style font name, resolved through fontconfig.
    std::string fontName = "Times-Roman";
    std::string text = "corvisto";
    bool hasBackground = false;
    /// What the text editor restores; set when the editor opens the layer.
    std::shared_ptr<const TextLayer> initialState;
    std::string id = newLayerId();

    /// A new layer (new id, no initial state) showing the same text the same way.
    [[nodiscard]] TextLayer copyWithNewId() const;
    /// Puts back the visible attributes of `initialState`; does nothing without one. The id
    /// and the initial state stay.
    void restore();

    friend bool operator==(const TextLayer& a, const TextLayer& b) { return a.id == b.id; }
};

/// One logo overlay. Layers are equal when their ids are equal.
struct LogoLayer {
    explicit LogoLayer(SharedBytes pictureBytes) : data(std::move(pictureBytes)) {}

    double xPosition = 0;
    double yPosition = 0;
    /// Size factor after the logo is normalised to 500 pixels on its longer side.
    double scale = 1.0;
    double opacity = 1.0;
    /// The encoded logo picture.
    SharedBytes data;
    std::string id = newLayerId();

    friend bool operator==(const LogoLayer& a, const LogoLayer& b) { return a.id == b.id; }
};

/// A logo layer showing the bundled "cv_glyph.png"; nothing when that resource is missing.
std::optional<LogoLayer> makeDefaultLogoLayer();

/// A fingerprint of what a text layer shows: position, rotation, opacity, size, colours, text
/// and box (not the font, the initial state or the id). Negative zero counts as zero. Not a
/// std::hash: layers are equal by id, so containers key them by id.
std::size_t contentHash(const TextLayer& layer);
/// A fingerprint of a logo layer's position, scale and opacity.
std::size_t contentHash(const LogoLayer& layer);

/// The kinds of background, the values of `MockupRenderConfiguration::backgroundFill`.
namespace background_fills {
inline constexpr std::string_view kNone = "None";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kGradient = "Gradient";
inline constexpr std::string_view kImage = "Image";
}  // namespace background_fills

/// Everything the user chose for one mockup. Positions, offsets and the crop are in pixels of
/// the unscaled frame image, origin top-left, y down; rotations in radians, counter-clockwise.
struct MockupRenderConfiguration {
    bool glare = false;
    bool shadow = true;
    /// Upper limit of the canvas's longer side; the frame image is never enlarged.
    double maxRenderSize = 1400.0;
    /// The `color` of the chosen colour variation; none = the frame layer's own picture.
    std::optional<std::string> color;
    bool flip = false;
    /// 1 = top to bottom, 2 = left to right, 3 = radial.
    int backgroundGradientType = 1;
    /// The first and the last colour are used.
    std::vector<Rgba> backgroundGradientColors = {standard_colors::kBlue, standard_colors::kGreen};
    Rgba backgroundColor = standard_colors::kBlue;
    /// One of background_fills.
    std::string backgroundFill = std::string(background_fills::kNone);
    /// The encoded background picture; null when there is none.
    SharedBytes backgroundImageData;
    std::optional<ImageAdjustments> backgroundImageAdjustments;
    /// Which part of the zoomed background picture shows, as fractions of its size.
    PointD backgroundImagePosition;
    double backgroundImageZoom = 1.0;
    /// Offset of the whole mockup, x right, y down; (0, 0) = none.
    PointD position;
    /// Turn of the whole mockup about the canvas centre.
    double rotation = 0;
    /// Crop of the result; all zero = no crop.
    RectD cropRect;
    LayersConfigDictionary layersConfigDictionary;
    ImageAdjustments frameImageAdjustments;
    /// Height of the reflection strip in percent of the canvas height; below 1 = none.
    int reflectionHeight = 0;
    /// Drawn in list order.
    std::vector<TextLayer> textLayers;
    /// Drawn in list order, after all text layers.
    std::vector<LogoLayer> logoLayers;

    /// Puts every field back to its default, one after the other in a fixed order that the
    /// app's observable wrapper repeats when it tells its observers.
    void reset();
};

/// One configuration per "SCREENSHOT" layer of `mockup`, keyed by layer id: the n-th screen in
/// stacking order (highest `zIndex` first) shows the placeholder "wave<n>.jpg", or "wave1.jpg"
/// when there is no such resource. Nothing when even "wave1.jpg" cannot be read.
std::optional<LayersConfigDictionary> makeLayersConfigDictionary(const Mockup& mockup);

}  // namespace corvisto
