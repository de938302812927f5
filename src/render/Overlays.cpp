// Text and logo overlays: the text is shaped and drawn by Pango through libvips' text
// operation, trimmed to its ink, boxed, faded, turned and placed; logos are normalised to a
// fixed size before their own scale so the last resampling works from a small image.
#include "render/Overlays.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "render/CGImageTransparencyTrimmer.h"
#include "render/ColorOperations.h"
#include "render/FontLookup.h"
#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "render/ImageEngine_p.h"
#include "render/OverlayCanvas.h"
#include "render/Raster.h"

namespace corvisto {
namespace {

/// Logos are brought to this many pixels on their longer side before their scale applies.
constexpr double kLogoSide = 500;

/// Up to this many overlays are composited lazily over the canvas. Beyond, they are drawn one
/// at a time into a copy of the canvas, which costs that copy but keeps no block alive.
constexpr std::size_t kMostLazyOverlays = 8;

/// The longest side of a text raster drawn at once: Cairo's surfaces stop at 32767 pixels, and
/// the ink rectangle may reach a little beyond the layout.
constexpr double kLargestTextSide = 32000;

/// Left-to-right marks around the text: the block's base direction stays left to right, while
/// right-to-left runs inside it are still laid out right to left.
constexpr std::string_view kLeftToRightMark = "\u200E";

struct TextRelease {
    void operator()(char* text) const { g_free(text); }
};

/// Horizontal and vertical factors from reference pixels to canvas pixels.
struct Scales {
    double x = 0;
    double y = 0;
};

std::optional<Scales> scalesOf(const Image& canvas, double referenceWidth, double referenceHeight) {
    if (canvas.isEmpty() || canvas.isInfinite() || !(referenceWidth > 0) ||
        !(referenceHeight > 0) || !std::isfinite(referenceWidth) ||
        !std::isfinite(referenceHeight)) {
        return std::nullopt;
    }
    return Scales{canvas.width() / referenceWidth, canvas.height() / referenceHeight};
}

/// `overlay` placed with the top edge of its extent `y` below the canvas's top edge and moved
/// right by `x`, cut to the canvas.
Image moveOnto(const Image& overlay, double x, double y, const Image& canvas) {
    return overlay.translated(x, canvas.height() - (y + overlay.height())).cropped(canvas.extent());
}

/// A placed overlay composited over the canvas and cut to it.
std::optional<Image> overCanvas(const Image& placed, const Image& canvas) {
    if (placed.isEmpty()) {
        return canvas;
    }
    const auto composite = placed.compositedOver(canvas);
    return composite ? std::optional(composite->cropped(canvas.extent())) : std::nullopt;
}

bool isInvisible(gunichar c) {
    switch (g_unichar_type(c)) {
        case G_UNICODE_CONTROL:
        case G_UNICODE_FORMAT:
        case G_UNICODE_SPACE_SEPARATOR:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
            return true;
        default:
            return g_unichar_isspace(c);
    }
}

/// Whether valid UTF-8 text holds a character that can leave ink: empty text, spaces, line
/// breaks and zero-width marks cannot, and are not worth a layout.
bool hasVisibleCharacters(const std::string& text) {
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
        if (!isInvisible(g_utf8_get_char(p))) {
            return true;
        }
    }
    return false;
}

int colorByte(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

/// Pango markup drawing `text` (valid UTF-8, taken literally) in `color`, between
/// left-to-right marks.
std::string textMarkup(const std::string& text, const Rgba& color) {
    const std::unique_ptr<char, TextRelease> escaped(
        g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
    // fgalpha takes 1...65535; colour glyphs (emoji) keep their own colours, as they should.
    const long alpha = std::clamp(std::lround(color.alpha * 65535), 1L, 65535L);
    char span[80];
    std::snprintf(span, sizeof span, "<span foreground=\"#%02X%02X%02X\" fgalpha=\"%ld\">",
                  colorByte(color.red), colorByte(color.green), colorByte(color.blue), alpha);
    return std::string(span) + std::string(kLeftToRightMark) + escaped.get() +
           std::string(kLeftToRightMark) + "</span>";
}

/// The text at `pointSize` points in `face`, rasterised at `dpi` dots per inch (72 per point
/// and pixel of display scale), cut by libvips to the layout's ink rectangle, extent at the
/// origin.
std::optional<Image> rasterizeText(const std::string& text, const FontFace& face, int pointSize,
                                   int dpi, const Rgba& color) {
    // Pango does the shaping, bidi and per-glyph fallback to installed fonts of other scripts;
    // libvips serialises the Pango part with its own lock, as the shared font map requires.
    // The face is named by its description only: it is installed, so fontconfig knows it, and
    // handing its file over as well ("fontfile") would add it again as an application font,
    // changing fontconfig's configuration while other threads look fonts up in it.
    const auto pixels = engine::guarded("text", [&] {
        return vips::VImage::text(textMarkup(text, color).c_str(),
                                  vips::VImage::option()
                                      ->set("font", fontDescription(face, pointSize).c_str())
                                      ->set("dpi", dpi)
                                      ->set("rgba", true));
    });
    return pixels ? Image::fromRaster(*pixels) : std::nullopt;
}

/// The text as rasterizeText() draws it at `displayScale` pixels per point, also when that
/// is beyond what Cairo can draw (32767 pixels a side): then drawn at the largest resolution
/// that fits and scaled up, so that a long line shows in an export as it does in a preview.
std::optional<Image> rasterizeFitting(const std::string& text, std::size_t characters,
                                      const FontFace& face, int pointSize, double displayScale,
                                      const Rgba& color) {
    const int dpi = std::max(1, static_cast<int>(std::lround(72 * displayScale)));
    // Glyphs are rarely wider than an em: a text within this draws directly.
    const double pixelsPerEm = pointSize * displayScale;
    if (static_cast<double>(characters) * pixelsPerEm <= kLargestTextSide) {
        return rasterizeText(text, face, pointSize, dpi, color);
    }
    // Measured at a small resolution; the layout grows in proportion to it.
    const int probeDpi = std::max(1, dpi / 16);
    const auto probe = rasterizeText(text, face, pointSize, probeDpi, color);
    if (!probe) {
        return std::nullopt;
    }
    const double fullSide = std::max(probe->width(), probe->height()) * dpi / probeDpi;
    const int fittingDpi =
        std::min(dpi, static_cast<int>(std::floor(dpi * kLargestTextSide / fullSide)));
    auto glyphs = rasterizeText(text, face, pointSize, std::max(1, fittingDpi), color);
    if (!glyphs || fittingDpi >= dpi) {
        return glyphs;
    }
    return Utils::lanczosScale(*glyphs, static_cast<double>(dpi) / std::max(1, fittingDpi));
}

/// How much of the pixel centred at (px, py) lies inside a `width` × `height` rectangle at the
/// origin with corners rounded by `radius`: a signed distance to the outline, antialiased over
/// one pixel.
double roundedRectangleCoverage(double px, double py, double width, double height, double radius) {
    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    const double qx = std::abs(px - width / 2) - (width / 2 - r);
    const double qy = std::abs(py - height / 2) - (height / 2 - r);
    const double distance =
        std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

/// A rounded rectangle of `color` with extent (0, 0, width, height).
std::optional<Image> roundedRectangle(double width, double height, double radius,
                                      const Rgba& color) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    const int columns = static_cast<int>(std::ceil(width));
    const int rows = static_cast<int>(std::ceil(height));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(columns) * rows * 4);
    auto* pixel = rgba.data();
    for (int row = 0; row < rows; ++row) {
        // Raster rows run top to bottom; the plane's y axis points up.
        const double py = rows - row - 0.5;
        for (int column = 0; column < columns; ++column, pixel += 4) {
            const double coverage =
                roundedRectangleCoverage(column + 0.5, py, width, height, radius);
            pixel[0] = static_cast<std::uint8_t>(colorByte(color.red));
            pixel[1] = static_cast<std::uint8_t>(colorByte(color.green));
            pixel[2] = static_cast<std::uint8_t>(colorByte(color.blue));
            pixel[3] = static_cast<std::uint8_t>(colorByte(color.alpha * coverage));
        }
    }
    const auto raster = Raster::fromRgba8(columns, rows, rgba);
    const auto image = raster ? imageFromRaster(*raster) : std::nullopt;
    return image ? std::optional(image->cropped({0, 0, width, height})) : std::nullopt;
}

/// Whether a text of `characterCount` characters at `pixelsPerEm` could make a raster beyond the
/// picture size limit; such a text is refused before Pango allocates it.
bool isTooLarge(std::size_t characterCount, double pixelsPerEm) {
    // Glyphs are rarely wider than an em, lines about 1.5 em apart.
    const double estimate = static_cast<double>(characterCount) * pixelsPerEm * pixelsPerEm * 1.5;
    return !(estimate <= static_cast<double>(settings::maxImagePixels()));
}

/// The text layer as a block: trimmed glyphs, box, opacity and turn applied, not yet placed.
std::optional<Image> textBlock(const TextLayer& layer, double horizontalScale) {
    const int pointSize = overlay_geometry::textPointSize(layer.fontSize, horizontalScale);
    const std::string text = toValidUtf8(layer.text);
    if (pointSize <= 0 || !hasVisibleCharacters(text)) {
        return std::nullopt;
    }
    const auto face = findFont(layer.fontName);
    if (!face) {
        std::cerr << "text overlay: no installed font is named \"" << layer.fontName << "\"\n";
        return std::nullopt;
    }
    const double displayScale = settings::displayScale();
    const std::size_t characters = overlay_geometry::userPerceivedCharacterCount(text);
    if (isTooLarge(characters, pointSize * displayScale)) {
        std::cerr << "text overlay: " << characters << " characters at " << pointSize
                  << " points would exceed the picture size limit\n";
        return std::nullopt;
    }
    const auto glyphs =
        rasterizeFitting(text, characters, *face, pointSize, displayScale, layer.textColor);
    std::optional<Image> block = glyphs ? Utils::trimTransparency(*glyphs, 0) : std::nullopt;
    if (block && layer.hasBackground) {
        const auto box =
            overlay_geometry::textBackgroundBox(block->width(), block->height(), characters);
        const auto background = roundedRectangle(box.size.width, box.size.height, box.cornerRadius,
                                                 layer.backgroundColor);
        block =
            background
                ? block->translated(box.textOffset.x, box.textOffset.y).compositedOver(*background)
                : std::nullopt;
    }
    if (block && layer.opacity < 1) {
        block = CVHelper::applyOpacity(*block, layer.opacity);
    }
    if (block && layer.rotation != 0) {
        block = CVHelper::rotateAboutCenter(*block, layer.rotation,
                                            CVHelper::RotatedExtent::BoundingBox);
    }
    return block;
}

/// The logo normalised, faded and scaled, not yet placed.
std::optional<Image> logoBlock(const LogoLayer& layer, double horizontalScale) {
    if (!layer.data) {
        return std::nullopt;
    }
    const auto decoded = decodeImage(*layer.data);
    if (!decoded) {
        return std::nullopt;
    }
    const SizeD size = overlay_geometry::normalizedLogoSize(decoded->width(), decoded->height());
    const auto normalized = Utils::lanczosResize(*decoded, size.width, size.height);
    // Fixed in memory, so the final scale reads 500 pixels instead of re-running the decoder and
    // the first resampling for every tile it asks for.
    std::optional<Image> logo = normalized ? CVHelper::materialize(*normalized) : std::nullopt;
    if (logo && layer.opacity < 1) {
        logo = CVHelper::applyOpacity(*logo, layer.opacity);
    }
    return logo ? Utils::lanczosScale(*logo, layer.scale * horizontalScale) : std::nullopt;
}

/// The block `makeBlock` builds for the canvas's horizontal scale, moved to the layer's scaled
/// position on the canvas and cut to it; nothing when there is nothing to draw.
template <typename Layer>
std::optional<Image> placedBlock(const Layer& layer, const Image& canvas, double referenceWidth,
                                 double referenceHeight,
                                 std::optional<Image> (*makeBlock)(const Layer&,
                                                                   double horizontalScale)) {
    const auto scales = scalesOf(canvas, referenceWidth, referenceHeight);
    const auto block = scales ? makeBlock(layer, scales->x) : std::nullopt;
    if (!block) {
        return std::nullopt;
    }
    return moveOnto(*block, layer.xPosition * scales->x, layer.yPosition * scales->y, canvas);
}

/// The block `makeBlock` builds, drawn on the canvas; the canvas itself when there is nothing
/// to draw.
template <typename Layer>
Image drawOverlay(const Layer& layer, const Image& canvas, double referenceWidth,
                  double referenceHeight,
                  std::optional<Image> (*makeBlock)(const Layer&, double horizontalScale)) {
    const auto block = placedBlock(layer, canvas, referenceWidth, referenceHeight, makeBlock);
    const auto drawn = block ? overCanvas(*block, canvas) : std::nullopt;
    return drawn.value_or(canvas);
}

}  // namespace

namespace CVHelper {

Image renderTextLayer(const TextLayer& layer, const Image& canvas, double referenceWidth,
                      double referenceHeight) {
    return drawOverlay(layer, canvas, referenceWidth, referenceHeight, textBlock);
}

Image renderLogoLayer(const LogoLayer& layer, const Image& canvas, double referenceWidth,
                      double referenceHeight) {
    return drawOverlay(layer, canvas, referenceWidth, referenceHeight, logoBlock);
}

Image renderOverlays(const std::vector<TextLayer>& texts, const std::vector<LogoLayer>& logos,
                     const Image& canvas, double referenceWidth, double referenceHeight) {
    std::optional<OverlayCanvas> target;
    if (texts.size() + logos.size() > kMostLazyOverlays) {
        target = OverlayCanvas::of(canvas);
    }
    Image drawn = canvas;
    // Each block is built, drawn and released before the next one is built.
    const auto draw = [&](const std::optional<Image>& block) {
        if (!block) {
            return;
        }
        if (target) {
            target->draw(*block);
        } else {
            drawn = overCanvas(*block, drawn).value_or(drawn);
        }
    };
    for (const TextLayer& text : texts) {
        draw(placedBlock(text, canvas, referenceWidth, referenceHeight, textBlock));
    }
    for (const LogoLayer& logo : logos) {
        draw(placedBlock(logo, canvas, referenceWidth, referenceHeight, logoBlock));
    }
    return target ? std::move(*target).finish() : drawn;
}

}  // namespace CVHelper

namespace overlay_geometry {

int textPointSize(double fontSize, double horizontalScale) {
    const double points = std::trunc(fontSize * horizontalScale);
    // Anything beyond this is far past any raster we could make; keep the int conversion defined.
    constexpr double kLargest = 1 << 20;
    return std::isfinite(points) ? static_cast<int>(std::clamp(points, -kLargest, kLargest)) : 0;
}

TextBackgroundBox textBackgroundBox(double textWidth, double textHeight,
                                    std::size_t characterCount) {
    const double averageCharacter =
        textWidth / static_cast<double>(std::max<std::size_t>(characterCount, 1));
    const double width = textWidth + averageCharacter * 0.5;
    const double height = textHeight + textHeight * 0.25;
    return {{width, height},
            {std::ceil((width - textWidth) * 0.5), std::ceil((height - textHeight) * 0.5)},
            textHeight / 3};
}

SizeD normalizedLogoSize(double width, double height) {
    const double factor = kLogoSide / std::max(width, height);
    return {std::round(width * factor), std::round(height * factor)};
}

std::size_t userPerceivedCharacterCount(std::string_view text) {
    const std::string valid = toValidUtf8(text);
    const auto characters =
        static_cast<std::size_t>(g_utf8_strlen(valid.data(), static_cast<gssize>(valid.size())));
    std::vector<PangoLogAttr> attributes(characters + 1);
    pango_get_log_attrs(valid.data(), static_cast<int>(valid.size()), -1,
                        pango_language_from_string("und"), attributes.data(),
                        static_cast<int>(attributes.size()));
    return static_cast<std::size_t>(
        std::count_if(attributes.begin(), attributes.begin() + static_cast<long>(characters),
                      [](const PangoLogAttr& a) { return a.is_cursor_position != 0; }));
}

}  // namespace overlay_geometry

}  // namespace corvisto
