// The image adjustments sheet: the working copy, the preview and the values handed back.
#include "layer_editors/EditImageViewModel.h"

#include <utility>

#include "editing/WorkingCopy.h"
#include "render/Blur.h"
#include "render/ColorOperations.h"
#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "render/Raster.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

/// Decodes a user's picture on the worker thread.
EditImageViewModel::PictureLoader decoding(SharedBytes bytes) {
    // Null bytes give no picture, which then ends in fail() just as undecodable bytes do.
    return [bytes = std::move(bytes)]() -> std::optional<Image> {
        return bytes ? decodeImage(*bytes) : std::nullopt;
    };
}

}  // namespace

EditImageViewModel::EditImageViewModel(QObject* parent) : SheetViewModel(parent) {}

void EditImageViewModel::start(PictureLoader load, const ImageAdjustments& start, bool allowBlur,
                               Applied didAdjustImage) {
    // Until prepared() runs, blur still counts pixels of the source picture, because the copy's
    // size is not known yet.
    m_values = start;
    m_allowBlur = allowBlur;
    m_didAdjustImage = std::move(didAdjustImage);
    Q_EMIT valuesChanged();
    Q_EMIT allowBlurChanged();
    // The worker lambda holds only the loader and touches no member. Its result reaches the view
    // model through the second lambda, which hands it to prepared().
    runInBackground(
        this,
        [load = std::move(load)]() -> std::optional<Prepared> {
            const auto source = load();
            if (!source) {
                return std::nullopt;
            }
            const SizeD sourceSize{source->width(), source->height()};
            // When no copy size is given, the picture itself serves as the working copy.
            const auto copySize = WorkingCopy::size(sourceSize);
            const auto copy = copySize
                                  ? Utils::lanczosResize(*source, copySize->width, copySize->height)
                                  : source;
            // Fixed in memory once, so each preview reads pixels instead of the whole chain.
            auto fixed = copy ? CVHelper::materialize(*copy) : std::nullopt;
            if (!fixed) {
                return std::nullopt;
            }
            // The source size travels with the copy, because blur is converted by the ratio of the
            // two widths, here and again in result().
            return Prepared{sourceSize, std::move(*fixed)};
        },
        [](EditImageViewModel& self, std::optional<Prepared> prepared) {
            self.prepared(std::move(prepared));
        });
}

void EditImageViewModel::prepared(std::optional<Prepared> prepared) {
    if (!prepared) {
        fail();
        return;
    }
    // Both sizes must be set before blur is converted, and blur before becomeReady(), so that the
    // preview starts from a value that fits the copy.
    m_sourceSize = prepared->sourceSize;
    m_copy = std::move(prepared->copy);
    m_copySize = {m_copy.width(), m_copy.height()};
    // From here blur counts pixels of the copy. With a picture 2800 wide and a copy 700 wide, 8
    // picture pixels cover 2 copy pixels.
    m_values.blur = WorkingCopy::blurInCopy(m_values.blur, m_sourceSize.width, m_copySize.width);
    Q_EMIT valuesChanged();
    becomeReady();
}

void EditImageViewModel::openFrame(MockupDocument* document) {
    QPointer<MockupDocument> guard(document);
    // The frame comes without its adjustments because previewJob() applies the values of m_values
    // itself; rendering them in as well would count them twice.
    const FrameOnlySteps steps{.mirror = true, .crop = true, .adjust = false, .placeAndTurn = true};
    document->renderFrame(steps, [this, self = QPointer(this), guard](std::optional<QImage> frame) {
        // The frame can arrive after the sheet or the document is gone. The QPointers are null by
        // then, so neither is touched.
        if (!self || !guard) {
            return;
        }
        // This conversion runs later, on the worker, when start() calls the loader. A missing
        // frame passes through as an empty result and ends in fail().
        auto load = [frame = std::move(frame)]() -> std::optional<Image> {
            const auto raster = frame ? toRaster(*frame) : std::nullopt;
            return raster ? imageFromRaster(*raster) : std::nullopt;
        };
        start(std::move(load), guard->configuration().frameImageAdjustments, false,
              [guard](const ImageAdjustments& adjustments) {
                  if (guard) {
                      guard->edit([&](MockupRenderConfiguration& configuration) {
                          configuration.frameImageAdjustments = adjustments;
                      });
                  }
              });
    });
}

void EditImageViewModel::openScreen(MockupDocument* document, const QString& layerId) {
    const auto& screens = document->configuration().layersConfigDictionary;
    // An unknown layer ends in fail() before start() is called, so no callback is set for it.
    const auto screen = screens.find(layerId.toStdString());
    if (screen == screens.end()) {
        fail();
        return;
    }
    QPointer<MockupDocument> guard(document);
    // A screen without stored adjustments starts from the defaults. The callback keeps its own
    // copy of the id instead of the iterator, which would not survive the removal of the screen.
    start(decoding(screen->second.data), screen->second.adjustments.value_or(ImageAdjustments{}),
          false, [guard, id = screen->first](const ImageAdjustments& adjustments) {
              if (guard) {
                  guard->edit([&](MockupRenderConfiguration& configuration) {
                      // The screen is looked up again on "Apply", since it may have been removed
                      // while the sheet was open; in that case nothing is stored.
                      const auto found = configuration.layersConfigDictionary.find(id);
                      if (found != configuration.layersConfigDictionary.end()) {
                          found->second.adjustments = adjustments;
                      }
                  });
              }
          });
}

void EditImageViewModel::openBackground(MockupDocument* document) {
    const auto& configuration = document->configuration();
    QPointer<MockupDocument> guard(document);
    // This is the one opener that passes true for allowBlur.
    start(decoding(configuration.backgroundImageData),
          configuration.backgroundImageAdjustments.value_or(ImageAdjustments{}), true,
          [guard](const ImageAdjustments& adjustments) {
              if (guard) {
                  guard->edit([&](MockupRenderConfiguration& edited) {
                      edited.backgroundImageAdjustments = adjustments;
                  });
              }
          });
}

void EditImageViewModel::reset() {
    // Zero or default values need no unit conversion here: they are taken as values of the working
    // copy.
    m_values = ImageAdjustments{};
    Q_EMIT valuesChanged();
    requestPreview();
}

void EditImageViewModel::apply() {
    // The sizes result() converts with come from prepared(), so nothing is handed over before the
    // sheet is ready.
    if (isReady() && m_didAdjustImage) {
        m_didAdjustImage(result());
    }
}

ImageAdjustments EditImageViewModel::result() const {
    // Works on a duplicate, so m_values keeps its blur in copy pixels and the sheet can go on
    // editing after "Apply". This reverses the step in prepared(): with widths 2800 and 700, 2
    // copy pixels cover 8 picture pixels.
    ImageAdjustments adjustments = m_values;
    adjustments.blur =
        WorkingCopy::blurInSource(m_values.blur, m_sourceSize.width, m_copySize.width);
    return adjustments;
}

void EditImageViewModel::setValue(double& field, double value) {
    // An unchanged value stops here, so a control writing back what it has just read causes
    // neither a signal nor another preview.
    if (field == value) {
        return;
    }
    field = value;
    Q_EMIT valuesChanged();
    requestPreview();
}

LivePreview::Job EditImageViewModel::previewJob() const {
    // The job captures the copy and the values as they are now, so later edits to the members
    // cannot change a preview already under way.
    return [copy = m_copy, values = m_values]() -> std::optional<QImage> {
        auto image =
            CVHelper::colorControls(copy, values.brightness, values.contrast, values.saturation);
        image = image ? CVHelper::hueAdjust(*image, values.hue) : std::nullopt;
        // Blur comes last, over the adjusted colours, and is left out at zero. A failed step
        // before it leaves the image empty, and the job then gives no picture.
        if (image && values.blur > 0) {
            image = CVHelper::blur(*image, values.blur);
        }
        return image ? toQImage(*image) : std::nullopt;
    };
}

}  // namespace corvisto
