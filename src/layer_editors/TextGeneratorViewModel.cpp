/*
 * Carries one text layer from opening to handover. open() copies a stored layer or makes a new one
 * and has the document render the device picture; start() places the layer and converts the
 * picture on a worker, and prepared() then makes the sheet ready. From there the setters alter the
 * sheet's own m_layer and pass through changed(), which tells observers and requests a preview
 * from copies of the layer and background. The document sees the edits only when confirm() or
 * dismiss() runs its callback, and m_finished lets just the first of the two do so.
 */
#include "layer_editors/TextGeneratorViewModel.h"

#include <QPointer>
#include <utility>

#include "editing/LayerList.h"
#include "editing/OverlaySheetGeometry.h"
#include "editing/OverlaySheetOpening.h"
#include "layer_editors/ColorConversion.h"
#include "layer_editors/CropShade.h"
#include "layer_editors/OverlayPreview.h"
#include "render/FontLookup.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {
namespace {

SizeD sizeOf(const QImage& picture) {
    return {static_cast<double>(picture.width()), static_cast<double>(picture.height())};
}

}  // namespace

TextGeneratorViewModel::TextGeneratorViewModel(QObject* parent) : SheetViewModel(parent) {}

// pictureChanged goes out before the layer is placed, so the sliders have their new ends when the
// position arrives. The callbacks are stored even for a null picture, so closing a failed sheet
// still reports its layer.
void TextGeneratorViewModel::start(const QImage& picture, TextLayer layer,
                                   Generated didGenerateText, Kept kept) {
    m_layer = std::move(layer);
    m_picture = picture;
    m_didGenerateText = std::move(didGenerateText);
    m_kept = std::move(kept);
    Q_EMIT pictureChanged();
    if (picture.isNull()) {
        Q_EMIT layerChanged();
        fail();
        return;
    }
    // May move the layer, so it has to run before layerChanged tells observers to read the
    // position.
    overlay_sheet::openTextLayer(m_layer, sizeOf(picture));
    Q_EMIT layerChanged();
    runInBackground(
        this, [picture] { return overlay_sheet::backgroundImage(picture); },
        [](TextGeneratorViewModel& self, std::optional<Image> background) {
            self.prepared(std::move(background));
        });
}

void TextGeneratorViewModel::prepared(std::optional<Image> background) {
    if (!background) {
        fail();
        return;
    }
    // Set before becomeReady(), whose preview request copies it into the job.
    m_background = std::move(*background);
    // With an empty text the first preview is the bare picture, as the sheet starts out.
    becomeReady();
}

void TextGeneratorViewModel::open(MockupDocument* document, const QString& layerId) {
    TextLayer layer;
    if (!layerId.isEmpty()) {
        const TextLayer* stored =
            layer_list::findLayer(document->configuration().textLayers, layerId.toStdString());
        // An id that is not found is treated like an empty one: the sheet edits a default layer.
        if (stored) {
            layer = *stored;
        }
    }
    QPointer<MockupDocument> guard(document);
    // The canvas the render draws overlays on, before its crop: the crop is shown dimmed.
    const FrameOnlySteps allSteps{
        .mirror = true, .crop = false, .adjust = true, .placeAndTurn = true};
    // The frame is rendered uncropped, and the crop is turned into fractions of the base frame for
    // the preview to dim what lies outside.
    setKeptArea(keptFraction(document->configuration().cropRect, baseFrameOf(*document)));
    // The lambda is mutable so that the captured layer can be moved on into start(). Sheet and
    // document are both checked, since either may be gone when the render answers.
    document->renderFrame(allSteps, [self = QPointer(this), guard, layer = std::move(layer)](
                                        const std::optional<QImage>& frame) mutable {
        if (!self || !guard) {
            return;
        }
        // A failed render becomes a null picture, which start() turns into the failed state.
        self->start(
            frame.value_or(QImage()), std::move(layer),
            [guard](const TextLayer& generated) {
                if (guard) {
                    guard->edit([&](MockupRenderConfiguration& configuration) {
                        layer_list::storeLayerAtEnd(configuration.textLayers, generated);
                    });
                }
            },
            [guard](const TextLayer& edited) {
                // Only a stored layer keeps its edits; a new one was never added.
                if (guard && layer_list::findLayer(guard->configuration().textLayers, edited.id)) {
                    guard->edit([&](MockupRenderConfiguration& configuration) {
                        layer_list::replaceLayerInPlace(configuration.textLayers, edited);
                    });
                }
            });
    });
}

void TextGeneratorViewModel::reset() {
    m_layer.restore();
    changed();
}

void TextGeneratorViewModel::confirm() {
    if (m_finished) {
        return;
    }
    // Set before the callback, so that if handing over closes the sheet, the dismiss() that
    // follows does not deliver the layer a second time.
    m_finished = true;
    if (m_didGenerateText) {
        m_didGenerateText(m_layer);
    }
}

// Does nothing after confirm(). Otherwise the layer goes to the second callback, which open()
// makes replace a layer still in the document and ignore an unknown one.
void TextGeneratorViewModel::dismiss() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_kept) {
        m_kept(m_layer);
    }
}

void TextGeneratorViewModel::setText(const QString& text) {
    std::string value = text.toStdString();
    if (value == m_layer.text) {
        return;
    }
    m_layer.text = std::move(value);
    changed();
}

void TextGeneratorViewModel::setFontName(const QString& name) {
    std::string value = name.toStdString();
    if (value == m_layer.fontName) {
        return;
    }
    m_layer.fontName = std::move(value);
    changed();
}

QColor TextGeneratorViewModel::textColor() const {
    return toQColor(m_layer.textColor);
}

// Compared after conversion to Rgba, the form the layer stores, so a colour that converts to the
// stored value counts as no change.
void TextGeneratorViewModel::setTextColor(const QColor& color) {
    const Rgba value = toRgba(color);
    if (value == m_layer.textColor) {
        return;
    }
    m_layer.textColor = value;
    changed();
}

void TextGeneratorViewModel::setHasBackground(bool on) {
    if (on == m_layer.hasBackground) {
        return;
    }
    m_layer.hasBackground = on;
    changed();
}

QColor TextGeneratorViewModel::backgroundColor() const {
    return toQColor(m_layer.backgroundColor);
}

void TextGeneratorViewModel::setBackgroundColor(const QColor& color) {
    const Rgba value = toRgba(color);
    if (value == m_layer.backgroundColor) {
        return;
    }
    m_layer.backgroundColor = value;
    changed();
}

// Looked up anew at each read, and read again after any layerChanged, not only after a new font
// name.
bool TextGeneratorViewModel::fontInstalled() const {
    return findFont(m_layer.fontName).has_value();
}

// Before start() the picture is null and its size zero by zero; pictureChanged has the end read
// again once there is one.
double TextGeneratorViewModel::xPositionTo() const {
    return overlay_sheet::textSliderRanges(sizeOf(m_picture)).xPosition.to;
}
double TextGeneratorViewModel::yPositionTo() const {
    return overlay_sheet::textSliderRanges(sizeOf(m_picture)).yPosition.to;
}
// An empty size is enough here and in the getters below: only the position ranges follow the
// picture, so these ends can be constant properties.
double TextGeneratorViewModel::rotationFrom() const {
    return overlay_sheet::textSliderRanges({}).rotation.from;
}
double TextGeneratorViewModel::rotationTo() const {
    return overlay_sheet::textSliderRanges({}).rotation.to;
}
double TextGeneratorViewModel::fontSizeFrom() const {
    return overlay_sheet::textSliderRanges({}).fontSize.from;
}
double TextGeneratorViewModel::fontSizeTo() const {
    return overlay_sheet::textSliderRanges({}).fontSize.to;
}
double TextGeneratorViewModel::opacityFrom() const {
    return overlay_sheet::textSliderRanges({}).opacity.from;
}
double TextGeneratorViewModel::opacityTo() const {
    return overlay_sheet::textSliderRanges({}).opacity.to;
}

// Layer and background are copied on the main thread, so typing on while the worker draws cannot
// alter the job.
LivePreview::Job TextGeneratorViewModel::previewJob() const {
    return [layer = m_layer, background = m_background] {
        return overlay_sheet::textPreview(layer, background);
    };
}

// `field` refers into m_layer. An equal value ends here, so a slider echoing its own value starts
// no new preview.
void TextGeneratorViewModel::setValue(double& field, double value) {
    if (field == value) {
        return;
    }
    field = value;
    changed();
}

void TextGeneratorViewModel::changed() {
    Q_EMIT layerChanged();
    if (!m_layer.text.empty()) {
        requestPreview();
    }
}

}  // namespace corvisto
