/*
 * Makes one job's picture and encodes it. `renderJob` first turns problems noted in the session
 * into errors, then loads the job's screenshots into a copy of the device's configuration and
 * hands it to one of three paths chosen by the output's kind. The three paths share `frameSize` to
 * find the frame's dimensions and `renderDevice` to draw. The session is only read through a const
 * reference, and what a job changes is its own copy of the configuration. Failures travel back as
 * `Result` errors, and the first one ends the job.
 */
#include "batch/JobRenderer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "batch/StorePicture.h"
#include "catalogue/MockupQueries.h"
#include "common/ReadFile.h"
#include "render/GeometricOperations.h"
#include "render/ImageEncoding.h"
#include "render/RenderAssets.h"
#include "render/Renderer.h"

namespace corvisto::batch {
namespace {

// Gives errors from this code one domain and code. Errors of lower layers are wrapped again with
// their kind and message kept, so callers can still tell a missing file from bad input.
tl::unexpected<Error> jobError(ErrorKind kind, std::string message) {
    return fail(kind, kJobDomain, 1, std::move(message));
}

/// The device's configuration with the job's screenshots in its screens.
Result<MockupRenderConfiguration> configurationOf(const BatchSession& session, const Job& job) {
    const PreparedDevice& device = session.devices[job.device];
    MockupRenderConfiguration configuration = device.configuration;
    const std::vector<LayerPtr> screens = screenLayers(*device.mockup);
    // Screens and screenshots are paired by index, so both lists must be in the same order. The
    // loop ends with the shorter list, and a screen without a screenshot keeps what the device's
    // configuration holds for it.
    for (std::size_t index = 0; index < screens.size() && index < job.screenshots.size(); ++index) {
        const std::string& name = job.screenshots[index];
        const auto file = screenshotFile(session, job.language, name);
        if (!file) {
            return jobError(ErrorKind::NotFound,
                            "screenshot \"" + name + "\" is missing from " +
                                (session.plan.folder / session.plan.screenshots /
                                 session.languages[job.language].tag)
                                    .string());
        }
        auto bytes = readFileContents(*file);
        if (!bytes) {
            return jobError(bytes.error().kind, bytes.error().message);
        }
        // The composition's adjustments of the screen stay.
        LayerRenderConfiguration& screen = configuration.layersConfigDictionary[screens[index]->id];
        screen.data = makeSharedBytes(std::move(*bytes));
        screen.aspectFill = session.plan.devices[job.device].aspectFill;
    }
    return configuration;
}

/// The size of the frame picture the configuration selects.
Result<SizeD> frameSize(const BatchSession& session, const Mockup& mockup,
                        const MockupRenderConfiguration& configuration) {
    RenderAssets assets(*session.images, session.cache.get());
    const auto url = CVHelper::selectedFrameUrl(mockup, configuration);
    const auto size = url ? assets.catalogueImageSize(*url) : std::nullopt;
    // A configuration that selects no frame and a frame whose size cannot be had both end here,
    // with the same message.
    if (!size) {
        return jobError(ErrorKind::NotFound,
                        "the frame picture of mockup \"" + mockup.id + "\" is not available");
    }
    return *size;
}

/// The device rendered with at most `longerSide` pixels on its longer side.
Result<Image> renderDevice(const BatchSession& session, const Mockup& mockup,
                           MockupRenderConfiguration configuration, double longerSide,
                           ComponentDepth depth) {
    // The configuration was passed by value, so this limit does not reach the caller's copy.
    configuration.maxRenderSize = longerSide;
    // The render's progress lines would drown the batch's own; its reasons are kept for the
    // message.
    std::ostream silent(nullptr);
    std::ostringstream reasons;
    // `silent` has no stream buffer, so what is written to it is dropped, while `reasons` collects
    // its text in memory.
    RenderLog log(silent, reasons);
    const auto raster = CVHelper::renderMockup(mockup, configuration, *session.images,
                                               {session.cache.get(), depth, &log});
    const auto image = raster ? imageFromRaster(*raster) : std::nullopt;
    if (!image) {
        std::string reason = reasons.str();
        // Keeps the first line only. Without a newline `find` gives `npos`, and `substr` then
        // keeps the whole text.
        reason = reason.substr(0, reason.find('\n'));
        return jobError(ErrorKind::Internal, "the device could not be rendered" +
                                                 (reason.empty() ? std::string() : ": " + reason));
    }
    return *image;
}

// Draws the picture into a raster and passes it to `encode`. The size reported is the raster's
// own, and the caption and device places stay empty because only store pictures have them.
Result<RenderedJob> encoded(const Image& picture, ComponentDepth depth,
                            const std::function<std::optional<ByteVector>(const Raster&)>& encode) {
    const auto raster = renderRaster(picture, depth);
    // A failed raster skips the encoder, so both failures arrive at the one check below.
    auto bytes = raster ? encode(*raster) : std::nullopt;
    if (!bytes) {
        return jobError(ErrorKind::Internal, "the picture could not be encoded");
    }
    return RenderedJob{std::move(*bytes), {raster->width(), raster->height()}, {}, {}};
}

Result<RenderedJob> renderStorePicture(const BatchSession& session, const Job& job,
                                       const Mockup& mockup,
                                       MockupRenderConfiguration configuration) {
    const PreparedLanguage& language = session.languages[job.language];
    const PlanOutput& output = session.plan.outputs[job.output];
    // A caption problem is checked here and not in `renderJob`, so it does not stop the device and
    // composition outputs of the same language.
    if (!language.captionProblem.empty()) {
        return jobError(ErrorKind::InvalidInput, language.captionProblem);
    }
    // A picture has one caption, that of its first screenshot. With two screens, the second
    // screenshot's caption is not looked up.
    const auto caption = language.captions.find(job.screenshots.front());
    if (caption == language.captions.end()) {
        return jobError(ErrorKind::NotFound,
                        (session.plan.captions / (language.tag + ".json")).string() +
                            " has no caption \"" + job.screenshots.front() + "\"");
    }
    const auto size = frameSize(session, mockup, configuration);
    if (!size) {
        return tl::unexpected(size.error());
    }
    // The composition's own background fill is switched off, because the store picture brings its
    // background in `inputs`.
    configuration.backgroundFill = std::string(background_fills::kNone);
    StorePictureInputs inputs;
    // The size must be present here. `readOutput` refuses a store output without one.
    inputs.canvas = *output.size;
    inputs.background = output.background;
    inputs.backgroundPicture = session.outputs[job.output].backgroundPicture;
    inputs.caption.text = caption->second;
    inputs.caption.style = output.caption;
    inputs.caption.fontFamily = language.fontFamily;
    inputs.caption.language = language.tag;
    inputs.caption.direction = language.direction;
    inputs.deviceSize = *size;
    inputs.deviceContent = session.devices[job.device].content;
    // The device's size within the picture is not known here, so rendering is passed on as a
    // function of the longer side. The lambda refers to this function's locals and must not
    // outlive the call. Each use copies `configuration`, so repeated calls start from the same
    // state.
    inputs.renderDevice = [&](double longerSide) {
        return renderDevice(session, mockup, configuration, longerSide, ComponentDepth::Eight);
    };
    const auto picture = makeStorePicture(inputs);
    if (!picture) {
        // Caption errors do not say which caption they concern, so its key is put in front; other
        // errors pass through as they are.
        const bool captionFailed = picture.error().domain == kCaptionDomain;
        return jobError(picture.error().kind, captionFailed
                                                  ? "caption \"" + job.screenshots.front() + "\" " +
                                                        picture.error().message
                                                  : picture.error().message);
    }
    const auto bytes = output.format == PictureFormat::Jpeg ? encodeJpeg(picture->raster)
                                                            : encodeOpaquePng(picture->raster);
    if (!bytes) {
        return jobError(ErrorKind::Internal, "the picture could not be encoded");
    }
    return RenderedJob{*bytes, *output.size, picture->captionInk, picture->device};
}

// Without a size the device is rendered at its export size and encoded directly. With a size it is
// rendered to suit the box, scaled to its place and set on a transparent canvas of exactly the
// box's size.
Result<RenderedJob> renderDeviceAlone(const BatchSession& session, const Job& job,
                                      const Mockup& mockup,
                                      MockupRenderConfiguration configuration) {
    const PlanOutput& output = session.plan.outputs[job.output];
    configuration.backgroundFill = std::string(background_fills::kNone);
    const auto frame = frameSize(session, mockup, configuration);
    if (!frame) {
        return tl::unexpected(frame.error());
    }
    const auto encodePng16 = [](const Raster& raster) { return encodePng(raster); };
    if (!output.size) {
        const auto device =
            renderDevice(session, mockup, configuration, RenderGeometry::exportRenderSize(*frame),
                         ComponentDepth::Sixteen);
        return device ? encoded(*device, ComponentDepth::Sixteen, encodePng16)
                      : tl::unexpected(device.error());
    }
    const RectD box{0, 0, double(output.size->width), double(output.size->height)};
    // This first placement uses the frame's proportions and serves only to find the longer side to
    // render at.
    const RectD fitted = placeDevice(*frame, box);
    const auto device =
        renderDevice(session, mockup, configuration, std::max(fitted.width, fitted.height),
                     ComponentDepth::Sixteen);
    if (!device) {
        return tl::unexpected(device.error());
    }
    // The placement is computed again from the size really rendered, which may differ from the
    // frame's, so the scaled picture matches the pixels at hand.
    const RectD place = placeDevice({device->width(), device->height()}, box);
    auto shown = Utils::lanczosResize(*device, place.width, place.height);
    // `place.y` counts from the top but the shift counts from the bottom. With a box 1000 high, y
    // 100 and height 700, the device moves up by 1000 - 800 = 200. Compositing over clear pixels
    // fills the rest of the box.
    auto picture = shown ? shown->translated(place.x, box.height - (place.y + place.height))
                               .compositedOver(Image::clear().cropped(box))
                         : std::nullopt;
    if (!picture) {
        return jobError(ErrorKind::Internal, "the device could not be scaled");
    }
    return encoded(picture->cropped(box), ComponentDepth::Sixteen, encodePng16);
}

Result<RenderedJob> renderComposition(const BatchSession& session, const Job& job,
                                      const Mockup& mockup,
                                      const MockupRenderConfiguration& configuration) {
    const PlanOutput& output = session.plan.outputs[job.output];
    MockupRenderConfiguration base = configuration;
    // Only the size lookup ignores the colour variation. The render below uses the unchanged
    // `configuration`, so the colour still shows, and so does the composition's background.
    base.color.reset();
    const auto frame = frameSize(session, mockup, base);
    if (!frame) {
        return tl::unexpected(frame.error());
    }
    const bool jpeg = output.format == PictureFormat::Jpeg;
    // JPEG output is drawn at 8 bits per component, PNG at 16.
    const ComponentDepth depth = jpeg ? ComponentDepth::Eight : ComponentDepth::Sixteen;
    const auto picture = renderDevice(session, mockup, configuration,
                                      RenderGeometry::exportRenderSize(*frame), depth);
    if (!picture) {
        return tl::unexpected(picture.error());
    }
    return encoded(*picture, depth, [jpeg](const Raster& raster) {
        return jpeg ? encodeJpeg(raster) : encodePng(raster);
    });
}

}  // namespace

Result<RenderedJob> renderJob(const BatchSession& session, const Job& job) {
    const PreparedLanguage& language = session.languages[job.language];
    const PreparedDevice& device = session.devices[job.device];
    const PreparedOutput& output = session.outputs[job.output];
    // The first problem found wins, in the order language, device, output. This must come before
    // `configurationOf`, which dereferences `device.mockup` without a test.
    for (const std::string* problem :
         {&language.screenshotProblem, &device.problem, &output.problem}) {
        if (!problem->empty()) {
            return jobError(ErrorKind::InvalidInput, *problem);
        }
    }
    auto configuration = configurationOf(session, job);
    if (!configuration) {
        return tl::unexpected(configuration.error());
    }
    switch (session.plan.outputs[job.output].kind) {
        case OutputKind::Store:
            return renderStorePicture(session, job, *device.mockup, std::move(*configuration));
        case OutputKind::Device:
            return renderDeviceAlone(session, job, *device.mockup, std::move(*configuration));
        // Leaves the switch for the return below, so every path through the function returns a
        // value.
        case OutputKind::Composition:
            break;
    }
    return renderComposition(session, job, *device.mockup, *configuration);
}

}  // namespace corvisto::batch
