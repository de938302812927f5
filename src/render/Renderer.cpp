#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "catalogue/MockupQueries.h"
#include "render/Background.h"
#include "render/Effects.h"
#include "render/GeometricOperations.h"
#include "render/ImageAdjustment.h"
#include "render/ImageEngine_p.h"
#include "render/Overlays.h"
#include "render/RenderAssets.h"
#include "render/ScreenPlacement.h"

namespace corvisto {

namespace RenderGeometry {

namespace {

// The export never renders a longer side above this, whatever the frame's size.
constexpr double kLargestExportSize = 4000;

}  // namespace

double exportRenderSize(SizeD baseFrame) {
    return std::min(std::max(baseFrame.width, baseFrame.height), kLargestExportSize);
}

SizeD canvasSize(SizeD frame, double maxRenderSize) {
    const double longer = std::max(frame.width, frame.height);
    const double scale = std::min(maxRenderSize, longer) / longer;
    return {std::round(frame.width * scale), std::round(frame.height * scale)};
}

PointD positionOffset(PointD position, SizeD frame, SizeD canvas) {
    return {position.x / frame.width * canvas.width, position.y / frame.height * canvas.height};
}

RectD cropExtent(const RectD& cropRect, SizeD baseFrame, SizeD composition) {
    return {std::trunc(cropRect.x / baseFrame.width * composition.width),
            std::trunc((baseFrame.height - (cropRect.y + cropRect.height)) / baseFrame.height *
                       composition.height),
            std::trunc(cropRect.width / baseFrame.width * composition.width),
            std::trunc(cropRect.height / baseFrame.height * composition.height)};
}

}  // namespace RenderGeometry

namespace CVHelper {

namespace {

RectD extentAtOrigin(SizeD size) {
    return {0, 0, size.width, size.height};
}

/// `top` over `bottom`, cut to `area`.
std::optional<Image> overWithin(const Image& top, const Image& bottom, const RectD& area) {
    const auto composed = top.compositedOver(bottom);
    return composed ? std::optional(composed->cropped(area)) : std::nullopt;
}

/// The image moved right by offset.x and down by offset.y over a transparent `area`, cut to
/// it: what moves out is lost, what is uncovered is transparent.
std::optional<Image> moveWithin(const Image& image, PointD offset, const RectD& area) {
    return overWithin(image.translated(offset.x, -offset.y), Image::clear(), area);
}

/// The crop of the configuration, measured against the base frame picture.
std::optional<Image> applyCrop(const Image& image, const RectD& cropRect,
                               const std::optional<SizeD>& baseFrame) {
    if (cropRect.isZero()) {
        return image;
    }
    if (!baseFrame) {
        return std::nullopt;
    }
    return image.cropped(
        RenderGeometry::cropExtent(cropRect, *baseFrame, {image.width(), image.height()}));
}

/// The base frame picture's size: the frame layer's own file, whatever colour is chosen.
std::optional<SizeD> baseFrameSize(const Mockup& mockup, RenderAssets& assets) {
    const LayerPtr frame = frameLayer(mockup);
    return frame && frame->file ? assets.catalogueImageSize(frame->file->url) : std::nullopt;
}

std::string temporaryDirectory() {
    std::error_code error;
    const auto path = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : path.string();
}

/// The text of a point for a key.
std::string pointKey(const Point& point) {
    return formatDouble(point.x) + "," + formatDouble(point.y);
}

/// The text of a catalogue file for a key: its URL and whether its picture is stored, since a
/// picture that arrives later changes what the steps draw.
std::string fileKey(const std::string& url, const ImageSource& images) {
    return RenderAssets::keyField(url) + (images.hasEntry(url) ? "+" : "-");
}

/// Names everything the steps up to the glare read: the mockup's layers, colour variations and
/// reflection line, whether their pictures are stored, and the configuration's frame, screen
/// and effect settings.
std::string effectsKey(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                       const ImageSource& images) {
    const auto field = RenderAssets::keyField;
    std::string key = "effects|" + field(mockup.id) + "|" + formatDouble(mockup.reflectionPosition);
    for (const LayerPtr& layer : mockup.layers) {
        key += "|" + field(layer->id) + ":" + field(layer->layerType) + ":" +
               std::to_string(layer->zIndex);
        if (const auto& corners = layer->cornerPositions) {
            key += ":" + pointKey(corners->tl) + ":" + pointKey(corners->tr) + ":" +
                   pointKey(corners->br) + ":" + pointKey(corners->bl);
        }
        if (layer->file) {
            key += ":" + fileKey(layer->file->url, images);
        }
    }
    for (const ColorVariation& variation : mockup.colorVariations) {
        key += "|" + field(variation.color) + ":" + fileKey(variation.file.url, images);
    }
    key += "|" + (configuration.color ? field(*configuration.color) : "-") + "|" +
           formatDouble(configuration.maxRenderSize) + "|" +
           std::to_string(configuration.reflectionHeight) + (configuration.flip ? "|flip" : "") +
           (configuration.shadow ? "|shadow" : "") + (configuration.glare ? "|glare" : "") + "|" +
           RenderAssets::adjustmentsKey(configuration.frameImageAdjustments);
    for (const auto& [id, screen] : configuration.layersConfigDictionary) {
        key += "|" + field(id) + ":" + RenderAssets::pictureKey(screen.data) + ":" +
               RenderAssets::adjustmentsKey(screen.adjustments) +
               (screen.aspectFill ? ":fill" : "");
    }
    return key;
}

/// Names everything the mirroring, offset and turn read besides `flip`.
std::string moveKey(const MockupRenderConfiguration& configuration) {
    return "move:" + formatDouble(configuration.position.x) + "," +
           formatDouble(configuration.position.y) + "," + formatDouble(configuration.rotation);
}

/// Names everything the background step reads.
std::string backgroundKey(const MockupRenderConfiguration& configuration) {
    const auto colorKey = [](const Rgba& color) {
        return formatDouble(color.red) + "," + formatDouble(color.green) + "," +
               formatDouble(color.blue) + "," + formatDouble(color.alpha);
    };
    std::string key = "background:" + RenderAssets::keyField(configuration.backgroundFill) + ":" +
                      colorKey(configuration.backgroundColor) + ":" +
                      std::to_string(configuration.backgroundGradientType);
    for (const Rgba& color : configuration.backgroundGradientColors) {
        key += ":" + colorKey(color);
    }
    return key + ":" + RenderAssets::pictureKey(configuration.backgroundImageData) + ":" +
           RenderAssets::adjustmentsKey(configuration.backgroundImageAdjustments) + ":" +
           formatDouble(configuration.backgroundImageZoom) + ":" +
           formatDouble(configuration.backgroundImagePosition.x) + "," +
           formatDouble(configuration.backgroundImagePosition.y);
}

/// One render in progress: its inputs, what the steps have worked out so far, and the steps in
/// their order. Each step returns false, after writing why, when the render cannot go on.
class Composition {
public:
    Composition(const Mockup& mockup, const MockupRenderConfiguration& configuration,
                RenderAssets& assets, RenderLog& log)
        : m_mockup(mockup), m_configuration(configuration), m_assets(assets), m_log(log) {}

    std::optional<Raster> run(ComponentDepth depth) {
        // Kept compositions are fixed at 8 bits, which a 16-bit render must not go through.
        m_checkpoints = depth == ComponentDepth::Eight;
        m_key = effectsKey(m_mockup, m_configuration, m_assets.images());
        m_log.line(temporaryDirectory());
        const Stopwatch taskTime;
        if (!loadFrame() || !drawScreens() || !addEffects() || !keep("effects") || !moveAndTurn() ||
            !keep(moveKey(m_configuration)) || !addBackground() ||
            !keep(backgroundKey(m_configuration))) {
            return std::nullopt;
        }
        addOverlays();
        const auto cropped =
            applyCrop(m_composition, m_configuration.cropRect, baseFrameSize(m_mockup, m_assets));
        if (!cropped) {
            return failure(
                "the base frame picture, which the crop is measured against, is "
                "not stored");
        }
        auto raster = renderRaster(*cropped, depth);
        m_log.line("The task took ", taskTime.seconds(), " seconds.");
        if (!raster) {
            m_log.problem("render failed: the composition could not be rendered to pixels");
        }
        return raster;
    }

private:
    /// Keeps the composition so far under a key naming everything the steps so far read
    /// (`step` names what the latest steps read), so that a render after an edit of later steps
    /// (text, background) reuses it: the steps before still run, for their log lines, but their
    /// pixels are never computed.
    bool keep(const std::string& step) {
        m_key += "|" + step;
        return !m_checkpoints ||
               takeComposition(m_assets.checkpoint(m_key, m_composition), "keeping the picture");
    }

    template <typename... Parts>
    std::nullopt_t failure(const Parts&... parts) {
        m_log.problem("render failed: ", parts...);
        return std::nullopt;
    }

    template <typename... Parts>
    bool failed(const Parts&... parts) {
        failure(parts...);
        return false;
    }

    /// Whether `image` holds a value; if so it becomes the composition.
    bool takeComposition(std::optional<Image> image, const char* step) {
        if (!image) {
            return failed(step, " failed");
        }
        m_composition = std::move(*image);
        return true;
    }

    // Steps 2 to 4: the frame picture at canvas size, adjusted.
    bool loadFrame() {
        const Stopwatch resizeTime;
        const auto url = selectedFrameUrl(m_mockup, m_configuration);
        if (!url) {
            return failed("the mockup has no FRAME layer with a file");
        }
        const auto frameSize = m_assets.catalogueImageSize(*url);
        if (!frameSize) {
            return failed("the frame picture ", *url, " is not stored or does not decode");
        }
        m_frameSize = *frameSize;
        m_canvasSize = RenderGeometry::canvasSize(m_frameSize, m_configuration.maxRenderSize);
        const auto resized = m_assets.catalogueImage(*url, m_canvasSize);
        if (!resized) {
            return failed("the frame picture could not be resized");
        }
        m_log.line("resizing frame image took ", resizeTime.seconds(), " seconds.");
        const ImageAdjustments& adjustments = m_configuration.frameImageAdjustments;
        m_frame =
            m_assets
                .derived(
                    RenderAssets::catalogueKey(*url, m_canvasSize) + "|" +
                        RenderAssets::adjustmentsKey(adjustments),
                    [&] { return adjustImage(m_mockup, adjustments, *resized, m_assets.images()); })
                .value_or(Image{});
        return !m_frame.isEmpty() || failed("the frame adjustments failed");
    }

    // Steps 5 to 7: the screens, highest `zIndex` first, each under the ones before, then
    // on or under the frame.
    bool drawScreens() {
        const std::vector<LayerPtr> screens = screenLayers(m_mockup);
        const std::optional<ScreenMask> mask = screenMask();
        Image screensCanvas;
        int number = 0;
        for (const LayerPtr& layer : screens) {
            m_log.line("================= processing screenshot ", ++number, " =================");
            const auto corners = ScreenGeometry::placeableCorners(*layer, m_canvasSize.width,
                                                                  m_canvasSize.height, m_log);
            if (!corners) {
                continue;
            }
            const RectD box = ScreenGeometry::boundingBox(*corners);
            const auto picture = screenPicture(*layer, {box.width, box.height});
            if (!picture) {
                return false;
            }
            const auto placed = placeScreenshot(
                *picture, mask, *layer, m_configuration.layersConfigDictionary.at(layer->id),
                m_canvasSize.width, m_canvasSize.height, m_assets, m_log);
            const auto stacked =
                placed ? overWithin(screensCanvas, *placed, canvas()) : std::nullopt;
            if (!stacked) {
                return failed("screen \"", layer->id, "\" could not be placed");
            }
            screensCanvas = *stacked;
        }
        if (screens.empty()) {
            m_composition = m_frame;
            return true;
        }
        const bool screensOnTop = screens.front()->zIndex >= frameLayer(m_mockup)->zIndex;
        return takeComposition(screensOnTop ? screensCanvas.compositedOver(m_frame)
                                            : m_frame.compositedOver(screensCanvas),
                               "stacking frame and screens");
    }

    /// The mask for every screen; none when the mockup has none or it is not stored.
    std::optional<ScreenMask> screenMask() {
        const LayerPtr layer = maskLayer(m_mockup);
        if (!layer) {
            return std::nullopt;
        }
        const std::string url = layer->file->url;
        const auto size = m_assets.catalogueImageSize(url);
        if (!size) {
            m_log.problem("the mask picture ", url, " is not stored; screens are not masked");
            return std::nullopt;
        }
        return ScreenMask{
            *size, [this, url](SizeD target) { return m_assets.catalogueImage(url, target); }};
    }

    /// A screen's picture decoded for its box, adjusted and, for a flipped composition,
    /// mirrored so that it reads correctly once everything is mirrored back.
    std::optional<ScreenPicture> screenPicture(const Layer& layer, SizeD box) {
        const auto entry = m_configuration.layersConfigDictionary.find(layer.id);
        if (entry == m_configuration.layersConfigDictionary.end()) {
            return failure("screen \"", layer.id, "\" has no configuration");
        }
        const LayerRenderConfiguration& screen = entry->second;
        auto picture = m_assets.picture(screen.data, box);
        if (!picture) {
            return failure("the picture of screen \"", layer.id, "\" does not decode");
        }
        if (screen.adjustments) {
            picture = adjustImage(m_mockup, *screen.adjustments, *picture, m_assets.images());
        }
        if (picture && m_configuration.flip) {
            picture = picture->mirrored(MirrorAxis::Horizontal);
        }
        if (!picture) {
            return failure("the picture of screen \"", layer.id, "\" could not be adjusted");
        }
        return ScreenPicture{*picture, m_assets.pictureKey(screen.data, box) + "|" +
                                           RenderAssets::adjustmentsKey(screen.adjustments) +
                                           (m_configuration.flip ? "|mirrored" : "")};
    }

    // Steps 8 to 11: reflection, shadow and glare, cut to the canvas.
    bool addEffects() {
        const int reflectionHeight = m_configuration.reflectionHeight;
        if (m_mockup.reflectionPosition > 0 && reflectionHeight >= 1) {
            if (!takeComposition(
                    addReflection(
                        m_composition,
                        ReflectionGeometry::stripHeight(reflectionHeight, m_canvasSize.height),
                        ReflectionGeometry::bottomLine(m_mockup.reflectionPosition,
                                                       m_frameSize.height, m_canvasSize.height),
                        m_log),
                    "the reflection")) {
                return false;
            }
        }
        if (!takeComposition(addShadow(m_mockup, m_configuration, m_composition, m_assets, m_log),
                             "the shadow") ||
            !takeComposition(addGlare(m_mockup, m_configuration, m_composition, m_assets, m_log),
                             "the glare")) {
            return false;
        }
        m_composition = m_composition.cropped(canvas());
        return true;
    }

    // Steps 12 to 14: mirror, move and turn the whole mockup.
    bool moveAndTurn() {
        if (m_configuration.flip &&
            !takeComposition(m_composition.mirrored(MirrorAxis::Horizontal), "the mirroring")) {
            return false;
        }
        if (m_configuration.position != PointD{} &&
            !takeComposition(moveWithin(m_composition,
                                        RenderGeometry::positionOffset(m_configuration.position,
                                                                       m_frameSize, m_canvasSize),
                                        canvas()),
                             "the position offset")) {
            return false;
        }
        return takeComposition(rotateAboutCenter(m_composition, m_configuration.rotation),
                               "the rotation");
    }

    // Step 15: the background, which is never mirrored, moved or turned.
    bool addBackground() {
        auto background = makeBackground(m_mockup, m_configuration, m_canvasSize, m_assets, m_log);
        if (!background) {
            return failed(background.error().message);
        }
        if (!*background) {
            return true;
        }
        std::optional<Image> fill = std::move(**background);
        if (m_configuration.backgroundFill == background_fills::kImage) {
            fill = placeBackgroundPicture(*fill, m_configuration, m_canvasSize);
        }
        return takeComposition(
            fill ? overWithin(m_composition, fill->cropped(canvas()), m_composition.extent())
                 : std::nullopt,
            "the background");
    }

    // Steps 16 and 17: texts in list order, then logos, sized against the frame picture.
    void addOverlays() {
        m_composition = renderOverlays(m_configuration.textLayers, m_configuration.logoLayers,
                                       m_composition, m_frameSize.width, m_frameSize.height);
    }

    RectD canvas() const { return extentAtOrigin(m_canvasSize); }

    /// Whether compositions are kept between renders, and the key of the next one.
    bool m_checkpoints = false;
    std::string m_key;

    const Mockup& m_mockup;
    const MockupRenderConfiguration& m_configuration;
    RenderAssets& m_assets;
    RenderLog& m_log;
    /// W0 × H0: the selected frame picture's file size.
    SizeD m_frameSize;
    /// W × H.
    SizeD m_canvasSize;
    /// F: the frame at canvas size, adjusted.
    Image m_frame;
    /// C: the composition so far.
    Image m_composition;
};

}  // namespace

std::optional<std::string> selectedFrameUrl(const Mockup& mockup,
                                            const MockupRenderConfiguration& configuration) {
    const LayerPtr frame = frameLayer(mockup);
    if (!frame || !frame->file) {
        return std::nullopt;
    }
    if (configuration.color) {
        if (const auto variation = colorVariation(mockup, *configuration.color)) {
            return variation->file.url;
        }
    }
    return frame->file->url;
}

std::optional<Raster> renderMockup(const Mockup& mockup, const MockupRenderConfiguration& snapshot,
                                   const ImageSource& images, const RenderOptions& options) {
    RenderLog standardLog;
    const engine::CancellationScope stoppable(options.cancelled);
    RenderAssets assets(images, options.cache, options.store);
    return Composition(mockup, snapshot, assets, options.log ? *options.log : standardLog)
        .run(options.depth);
}

std::optional<Image> renderFrameOnly(const Mockup& mockup,
                                     const MockupRenderConfiguration& configuration,
                                     FrameOnlySteps steps, const ImageSource& images,
                                     AssetCache* cache) {
    RenderAssets assets(images, cache);
    const auto url = selectedFrameUrl(mockup, configuration);
    auto frame = url ? assets.catalogueImage(*url) : std::nullopt;
    if (frame && steps.adjust) {
        frame = adjustImage(mockup, configuration.frameImageAdjustments, *frame, images);
    }
    if (frame && steps.mirror && configuration.flip) {
        frame = frame->mirrored(MirrorAxis::Horizontal);
    }
    const auto baseFrame = baseFrameSize(mockup, assets);
    if (frame && steps.placeAndTurn) {
        if (configuration.position != PointD{}) {
            frame = baseFrame
                        ? moveWithin(*frame, configuration.position, extentAtOrigin(*baseFrame))
                        : std::nullopt;
        }
        frame = frame ? rotateAboutCenter(*frame, configuration.rotation) : std::nullopt;
    }
    if (frame && steps.crop) {
        frame = applyCrop(*frame, configuration.cropRect, baseFrame);
    }
    return frame;
}

}  // namespace CVHelper

}  // namespace corvisto
