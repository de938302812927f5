#include "render/Effects.h"

#include <cmath>
#include <string_view>

#include "catalogue/MockupQueries.h"
#include "render/GeometricOperations.h"
#include "render/Gradient.h"

namespace corvisto {

namespace ReflectionGeometry {

double stripHeight(int reflectionHeight, double canvasHeight) {
    // Multiplying first keeps 29 % of 100 at 29 instead of 28.999999999999996.
    return std::trunc(reflectionHeight * canvasHeight / 100);
}

double bottomLine(double reflectionPosition, double frameHeight, double canvasHeight) {
    return (reflectionPosition - 3) / frameHeight * canvasHeight;
}

}  // namespace ReflectionGeometry

namespace CVHelper {

namespace {

std::string describe(const Image& image) {
    const RectD& extent = image.extent();
    return "<Image " + formatDouble(extent.width) + " x " + formatDouble(extent.height) + " at (" +
           formatDouble(extent.x) + ", " + formatDouble(extent.y) + ")>";
}

/// What an effect lays on the composition.
struct EffectPicture {
    /// The layer's picture at the composition's size; none when the effect is left out.
    std::optional<Image> image;
    /// The effect layer, when there is one.
    LayerPtr layer;
    /// Set when the render cannot go on.
    bool failed = false;
};

/// The picture of the first layer of `layerType`, stretched to the composition, when the
/// switch is on and the picture is stored.
EffectPicture effectPicture(const Mockup& mockup, std::string_view layerType, bool enabled,
                            const Image& composition, RenderAssets& assets, RenderLog& log) {
    EffectPicture effect{std::nullopt, firstLayerOfType(mockup, layerType)};
    if (!effect.layer || !enabled) {
        return effect;
    }
    if (!effect.layer->file) {
        log.problem(layerType, " layer \"", effect.layer->id, "\" has no file");
        effect.failed = true;
        return effect;
    }
    const std::string& url = effect.layer->file->url;
    if (!assets.catalogueImageSize(url)) {
        log.problem(layerType, " picture ", url, " is not stored; it is left out");
        return effect;
    }
    effect.image = assets.catalogueImage(url, {composition.width(), composition.height()});
    effect.failed = !effect.image;
    return effect;
}

std::optional<Image> over(const Image& top, const Image& bottom, const RectD& extent) {
    const auto composed = top.compositedOver(bottom);
    return composed ? std::optional(composed->cropped(extent)) : std::nullopt;
}

}  // namespace

std::optional<Image> addReflection(const Image& composition, double stripHeight, double bottomLine,
                                   RenderLog& log) {
    const double width = composition.width();
    const double height = composition.height();
    const Image source = composition.cropped({0, height - bottomLine, width, bottomLine});
    log.line("mockupBottomY ", bottomLine);
    log.line("sourceImageCI ", describe(source));
    if (stripHeight <= 0 || source.isEmpty()) {
        return composition;
    }
    // Fades from full coverage at the top row to none at the bottom, as a grey ramp.
    const auto fade =
        generateGradient({{1, 1, 1, 1}, {0, 0, 0, 1}}, 1, std::trunc(width), stripHeight);
    const auto mirrored = source.mirrored(MirrorAxis::Vertical);
    const auto strip = fade && mirrored ? Utils::maskBlend(*fade, *mirrored, {0, 0}) : std::nullopt;
    if (!strip) {
        return std::nullopt;
    }
    return over(strip->translated(0, height - (stripHeight + bottomLine)), composition,
                composition.extent());
}

std::optional<Image> addShadow(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                               const Image& composition, RenderAssets& assets, RenderLog& log) {
    const EffectPicture shadow =
        effectPicture(mockup, layer_types::kShadow, configuration.shadow, composition, assets, log);
    if (shadow.failed) {
        return std::nullopt;
    }
    if (!shadow.image) {
        return composition;
    }
    const LayerPtr frame = frameLayer(mockup);
    if (!frame) {
        log.problem("the mockup has a shadow but no FRAME layer");
        return std::nullopt;
    }
    if (shadow.layer->zIndex < frame->zIndex) {
        return over(composition, *shadow.image, shadow.image->extent());
    }
    return over(*shadow.image, composition, composition.extent());
}

std::optional<Image> addGlare(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                              const Image& composition, RenderAssets& assets, RenderLog& log) {
    const EffectPicture glare =
        effectPicture(mockup, layer_types::kGlare, configuration.glare, composition, assets, log);
    if (glare.failed) {
        return std::nullopt;
    }
    if (!glare.image) {
        return composition;
    }
    return over(*glare.image, composition, composition.extent());
}

}  // namespace CVHelper

}  // namespace corvisto
