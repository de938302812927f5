// The position editor: pictures, units, composition and the values handed back.
#include "layer_editors/PositionViewModel.h"

#include <QPointer>
#include <memory>
#include <sstream>
#include <utility>

#include "layer_editors/ResolvedImages.h"
#include "render/Background.h"
#include "render/GeometricOperations.h"
#include "render/Raster.h"
#include "render/RenderAssets.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

/// The pictures for the editor's frame `frame` (full size): the frame brought to its shown
/// size, and the background fill at that size when it is a picture.
std::optional<PositionPictures> makePictures(const QImage& frame, const Mockup& mockup,
                                             const MockupRenderConfiguration& configuration,
                                             bool withBackground, const ImageSource& images) {
    // Either conversion can come back empty. Without a frame there is nothing to place, so the
    // whole preparation then ends and prepared() receives nothing.
    const auto raster = toRaster(frame);
    const auto full = raster ? imageFromRaster(*raster) : std::nullopt;
    if (!full) {
        return std::nullopt;
    }
    const SizeD frameSize{full->width(), full->height()};
    const PositionScale scale = PositionScale::forFrame(frameSize);
    // A frame already at its shown size skips the resampling. A full frame of 1400 by 2100, for
    // example, is brought to 700 by 1050, the shorter side being 700.
    const auto resized = scale.shown == frameSize
                             ? full
                             : Utils::lanczosResize(*full, scale.shown.width, scale.shown.height);
    // Done once here, on the worker, because each later preview job starts again from this same
    // image.
    auto shown = resized ? CVHelper::materialize(*resized) : std::nullopt;
    if (!shown) {
        return std::nullopt;
    }
    std::optional<Image> background;
    // The background is made at the shown size, so that it matches the canvas it is composed on.
    // Failure here is not fatal: an empty result at either level leaves `background` unset, and
    // composePositionPreview() then fills with kPositionBackdrop. Log messages go to a local
    // stream and are dropped.
    if (withBackground) {
        RenderAssets assets(images, nullptr);
        std::ostringstream discarded;
        RenderLog log(discarded, discarded);
        auto made = CVHelper::makeBackground(mockup, configuration, scale.shown, assets, log);
        if (made && *made) {
            background = CVHelper::materialize(**made);
        }
    }
    return PositionPictures{frameSize, std::move(*shown), std::move(background)};
}

}  // namespace

PositionViewModel::PositionViewModel(QObject* parent) : SheetViewModel(parent) {}

// Stores the starting values, then runs `load` in the background and takes its result in
// prepared(). `position` stays apart from m_values in full-frame pixels, because converting it
// needs the frame size, which is known only with the pictures.
void PositionViewModel::start(PictureLoader load, PointD position, const PositionValues& start,
                              const RectD& cropRect, bool allowBackgroundPosition,
                              Selected didSelectPosition) {
    m_startPosition = position;
    m_values = start;
    m_cropRect = cropRect;
    m_allowBackgroundPosition = allowBackgroundPosition;
    m_didSelectPosition = std::move(didSelectPosition);
    Q_EMIT valuesChanged();
    runInBackground(this, std::move(load),
                    [](PositionViewModel& self, std::optional<PositionPictures> pictures) {
                        self.prepared(std::move(pictures));
                    });
}

// The order matters: the scale comes first because the conversion of the position uses it, and the
// converted position and both pictures must be in place before becomeReady(), which at once asks
// for a preview built from them.
void PositionViewModel::prepared(std::optional<PositionPictures> pictures) {
    if (!pictures) {
        fail();
        return;
    }
    m_scale = PositionScale::forFrame(pictures->frameSize);
    m_frame = std::move(pictures->frame);
    m_background = std::move(pictures->background);
    m_values.position = m_scale.toShown(m_startPosition);
    Q_EMIT valuesChanged();
    becomeReady();
}

// Renders the frame, then calls start() with a loader working on copies and a callback that writes
// the confirmed values back to the document.
void PositionViewModel::open(MockupDocument* document) {
    const MockupRenderConfiguration& configuration = document->configuration();
    const bool allowBackground = configuration.backgroundFill == background_fills::kImage &&
                                 configuration.backgroundImageData != nullptr;
    // The render answers later, when the document or this view model may have been destroyed. Both
    // are held through QPointer, which turns null then, and the answer is dropped.
    QPointer<MockupDocument> guard(document);
    // Crop, position and rotation are left out because composePositionPreview() applies them
    // itself from the values being edited; with them in the frame they would take effect twice.
    const FrameOnlySteps steps{
        .mirror = true, .crop = false, .adjust = true, .placeAndTurn = false};
    document->renderFrame(steps, [this, self = QPointer(this), guard,
                                  allowBackground](std::optional<QImage> frame) {
        if (!self || !guard) {
            return;
        }
        // Read again instead of reusing the reference from before the render, so the sheet starts
        // from the values the document holds now.
        const MockupRenderConfiguration& current = guard->configuration();
        // File locations are looked up here, while the document is known to exist. The loader runs
        // on a worker and holds only this table and copies, so it does not reach into the
        // document.
        auto images = std::make_shared<ResolvedImages>(guard->mockup(), guard->images());
        PictureLoader load = [frame = std::move(frame), mockup = guard->mockup(),
                              snapshot = current, allowBackground,
                              images]() -> std::optional<PositionPictures> {
            return frame ? makePictures(*frame, mockup, snapshot, allowBackground, *images)
                         : std::nullopt;
        };
        // The position is left at zero on purpose: start() gets it separately in full-frame
        // pixels, and prepared() fills it in.
        const PositionValues values{
            {}, current.rotation, current.backgroundImagePosition, current.backgroundImageZoom};
        start(std::move(load), current.position, values, current.cropRect, allowBackground,
              [guard](PointD position, PointD backgroundPosition, double rotation, double zoom) {
                  if (guard) {
                      // All four values go into a single edit() call. The guard is tested again
                      // because confirming happens long after this callback was made.
                      guard->edit([&](MockupRenderConfiguration& edited) {
                          edited.position = position;
                          edited.rotation = rotation;
                          edited.backgroundImagePosition = backgroundPosition;
                          edited.backgroundImageZoom = zoom;
                      });
                  }
              });
    });
}

// Before the pictures are ready m_scale does not yet describe this frame, so a position converted
// with it would be wrong; nothing is handed over until then.
void PositionViewModel::confirm() {
    if (!isReady() || !m_didSelectPosition) {
        return;
    }
    m_didSelectPosition(m_scale.toFrame(m_values.position), m_values.backgroundPosition,
                        m_values.rotation, m_values.backgroundZoom);
}

// `field` refers to a member of m_values, so the assignment is what the next previewJob() copies.
// An equal value stops here, which keeps a bound slider writing back what it has just read from
// causing another signal and preview.
void PositionViewModel::setValue(double& field, double value) {
    if (field == value) {
        return;
    }
    field = value;
    Q_EMIT valuesChanged();
    requestPreview();
}

// Captures copies, so values changed while the job runs affect only the next one. The crop is in
// full-frame pixels, hence the full frame size travels with it to be scaled to the shown frame.
LivePreview::Job PositionViewModel::previewJob() const {
    return [frame = m_frame, background = m_background, values = m_values, cropRect = m_cropRect,
            fullFrame = m_scale.frame]() -> std::optional<QImage> {
        const auto composed =
            composePositionPreview(frame, background, values, cropRect, fullFrame);
        return composed ? toQImage(*composed) : std::nullopt;
    };
}

}  // namespace corvisto
