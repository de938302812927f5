/*
 * Builds, copies, resets and fingerprints the plain values that describe one mockup's render. A
 * layer gets its identity from a random id, and copying a text layer draws a fresh one while
 * dropping the saved editor state, so restoring works only on a layer that holds a snapshot. The
 * two fingerprints fold field values one after another into a running seed that starts at zero.
 * Default pictures come from bundled resources, and a missing required one yields an empty result
 * instead of a partly filled object.
 */
#include "render/MockupConfigurations.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

#include "catalogue/MockupQueries.h"
#include "common/Hashing.h"
#include "platform/Resources.h"

namespace corvisto {
namespace {

void hashColor(std::size_t& seed, const Rgba& color) {
    for (const double component : {color.red, color.green, color.blue, color.alpha}) {
        hashCombine(seed, hashDouble(component));
    }
}

}  // namespace

std::string newLayerId() {
    // random_device reads the kernel's generator: ids stay unique across processes and runs.
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(device());
    }
    // The mask keeps the low four bits and the OR sets the high four to 4: a random 0xAB becomes
    // 0x0B, then 0x4B, so the third group of the text starts with "4".
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Dashes go in before these bytes, which groups the digits 8-4-4-4-12: 32 digits and 4
        // dashes fill the 36 characters reserved.
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        // Two hex digits and the terminating null that snprintf writes.
        std::array<char, 3> hex{};
        std::snprintf(hex.data(), hex.size(), "%02x", bytes[index]);
        text += hex.data();
    }
    return text;
}

TextLayer TextLayer::copyWithNewId() const {
    TextLayer copy = *this;
    copy.id = newLayerId();
    // The copied pointer still refers to the source layer's snapshot; kept, it would let restore()
    // give the new layer the source's old values.
    copy.initialState.reset();
    return copy;
}

void TextLayer::restore() {
    if (!initialState) {
        return;
    }
    // Hold the snapshot: it must outlive the assignments below.
    const std::shared_ptr<const TextLayer> saved = initialState;
    xPosition = saved->xPosition;
    yPosition = saved->yPosition;
    rotation = saved->rotation;
    opacity = saved->opacity;
    fontSize = saved->fontSize;
    textColor = saved->textColor;
    backgroundColor = saved->backgroundColor;
    fontName = saved->fontName;
    text = saved->text;
    hasBackground = saved->hasBackground;
}

std::optional<LogoLayer> makeDefaultLogoLayer() {
    auto glyph = loadResource("cv_glyph.png");
    if (!glyph) {
        return std::nullopt;
    }
    return LogoLayer(std::move(*glyph));
}

std::size_t contentHash(const TextLayer& layer) {
    std::size_t seed = 0;
    for (const double value :
         {layer.xPosition, layer.yPosition, layer.rotation, layer.opacity, layer.fontSize}) {
        hashCombine(seed, hashDouble(value));
    }
    hashColor(seed, layer.textColor);
    hashColor(seed, layer.backgroundColor);
    // std::hash promises equal results only within one run of the program, so a fingerprint must
    // not be stored and compared in a later run.
    hashCombine(seed, std::hash<std::string>{}(layer.text));
    hashCombine(seed, std::hash<bool>{}(layer.hasBackground));
    return seed;
}

std::size_t contentHash(const LogoLayer& layer) {
    std::size_t seed = 0;
    for (const double value : {layer.xPosition, layer.yPosition, layer.scale, layer.opacity}) {
        hashCombine(seed, hashDouble(value));
    }
    return seed;
}

void MockupRenderConfiguration::reset() {
    // The defaults come from the member initialisers in the header. Each field is assigned by
    // name, so a field added to the struct needs its own line here or it survives a reset.
    MockupRenderConfiguration defaults;
    glare = defaults.glare;
    shadow = defaults.shadow;
    maxRenderSize = defaults.maxRenderSize;
    color = std::move(defaults.color);
    flip = defaults.flip;
    backgroundColor = defaults.backgroundColor;
    backgroundFill = std::move(defaults.backgroundFill);
    backgroundImageData = std::move(defaults.backgroundImageData);
    backgroundImageAdjustments = defaults.backgroundImageAdjustments;
    backgroundImagePosition = defaults.backgroundImagePosition;
    position = defaults.position;
    rotation = defaults.rotation;
    reflectionHeight = defaults.reflectionHeight;
    backgroundImageZoom = defaults.backgroundImageZoom;
    cropRect = defaults.cropRect;
    layersConfigDictionary = std::move(defaults.layersConfigDictionary);
    frameImageAdjustments = defaults.frameImageAdjustments;
    backgroundGradientColors = std::move(defaults.backgroundGradientColors);
    backgroundGradientType = defaults.backgroundGradientType;
    textLayers = std::move(defaults.textLayers);
    logoLayers = std::move(defaults.logoLayers);
}

std::optional<LayersConfigDictionary> makeLayersConfigDictionary(const Mockup& mockup) {
    // Loaded before the loop because it is also the fallback for later screens; without it the
    // result is nothing even for a mockup that has no screens.
    const auto firstPlaceholder = loadResource("wave1.jpg");
    if (!firstPlaceholder) {
        return std::nullopt;
    }
    LayersConfigDictionary dictionary;
    std::size_t number = 0;
    for (const LayerPtr& screen : screenLayers(mockup)) {
        ++number;
        auto placeholder =
            number == 1 ? firstPlaceholder : loadResource("wave" + std::to_string(number) + ".jpg");
        // If two screens share an id, the later one replaces the earlier, yet both advance the
        // number that picks the placeholder.
        dictionary.insert_or_assign(
            screen->id, LayerRenderConfiguration(placeholder ? *placeholder : *firstPlaceholder));
    }
    return dictionary;
}

}  // namespace corvisto
