/*
 * Edits a private copy of one logo layer and leaves the document alone until the sheet ends.
 * Opening renders the document's frame, hands it to `start`, and a background step then prepares
 * the canvas and the logo before the sheet becomes ready or fails. The ways of choosing a new logo
 * meet in one background read, whose result is taken back on the main thread. Slider changes and
 * accepted logos both request a new preview. Confirming or dismissing passes the copy to one of
 * two callbacks, which write it to the document.
 */
#include "layer_editors/LogoEditorViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <utility>

#include "common/ReadFile.h"
#include "editing/LayerList.h"
#include "editing/OverlaySheetGeometry.h"
#include "editing/OverlaySheetOpening.h"
#include "layer_editors/CropShade.h"
#include "layer_editors/OverlayPreview.h"
#include "ui_support/MainThread.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

SizeD sizeOf(const QImage& picture) {
    return {static_cast<double>(picture.width()), static_cast<double>(picture.height())};
}

}  // namespace

const QString LogoEditorViewModel::kRefusedMessage =
    QStringLiteral("That file is not a picture Corvisto can read. The logo stays as it was.");

LogoEditorViewModel::LogoEditorViewModel(QObject* parent) : SheetViewModel(parent) {}

void LogoEditorViewModel::start(const QImage& picture, LogoLayer layer, Added didAddLogo,
                                Kept kept) {
    m_layer = std::move(layer);
    m_picture = picture;
    m_didAddLogo = std::move(didAddLogo);
    m_kept = std::move(kept);
    Q_EMIT pictureChanged();
    if (!picture.isNull()) {
        // Placing the layer needs the picture's size, so without a picture its position stays as
        // it was.
        overlay_sheet::openLogoLayer(m_layer, sizeOf(picture));
    }
    Q_EMIT layerChanged();
    runInBackground(
        this,
        [picture, bytes = m_layer.data] {
            // The worker uses its captured picture and bytes, not the members, which the main
            // thread may change meanwhile. A layer without bytes simply yields no logo.
            return Prepared{overlay_sheet::backgroundImage(picture),
                            bytes ? readLogoPicture(*bytes) : std::nullopt};
        },
        [](LogoEditorViewModel& self, Prepared prepared) { self.prepared(std::move(prepared)); });
}

// The logo is taken before the background is checked, so the row gets its thumbnail even when the
// sheet fails. A missing logo doesn't stop the sheet; a missing background does.
void LogoEditorViewModel::prepared(Prepared prepared) {
    m_logo = std::move(prepared.logo);
    Q_EMIT logoChanged();
    if (!prepared.background) {
        fail();
        return;
    }
    m_background = std::move(*prepared.background);
    becomeReady();
}

void LogoEditorViewModel::open(MockupDocument* document, const QString& layerId) {
    std::optional<LogoLayer> layer;
    if (!layerId.isEmpty()) {
        if (const LogoLayer* stored = layer_list::findLayer(document->configuration().logoLayers,
                                                            layerId.toStdString())) {
            // Copied at once, because the pointer leads into the document's configuration, which
            // may change before the frame arrives.
            layer = *stored;
        }
    }
    // Reached for an empty id and also for an id that the document doesn't hold.
    if (!layer) {
        layer = makeDefaultLogoLayer();
    }
    // The frame may arrive after the document or this sheet is gone. The guarded pointers turn
    // null then, and the callback gives up.
    QPointer<MockupDocument> guard(document);
    // The canvas the render draws overlays on, before its crop: the crop is shown dimmed.
    const FrameOnlySteps allSteps{
        .mirror = true, .crop = false, .adjust = true, .placeAndTurn = true};
    setKeptArea(keptFraction(document->configuration().cropRect, baseFrameOf(*document)));
    document->renderFrame(allSteps, [self = QPointer(this), guard,
                                     layer = layer.value_or(LogoLayer(nullptr))](
                                        const std::optional<QImage>& frame) mutable {
        if (!self || !guard) {
            return;
        }
        // A failed render becomes a null picture. `start` accepts it, no background comes out of
        // it, and `prepared` reports the failure.
        self->start(
            frame.value_or(QImage()), std::move(layer),
            [guard](const LogoLayer& added) {
                if (guard) {
                    guard->edit([&](MockupRenderConfiguration& configuration) {
                        layer_list::storeLayerAtEnd(configuration.logoLayers, added);
                    });
                }
            },
            [guard](const LogoLayer& edited) {
                // Looked up in the configuration as it is when the sheet closes: a new layer that
                // was never stored, or one deleted in the meantime, isn't found and its edits are
                // dropped.
                if (guard && layer_list::findLayer(guard->configuration().logoLayers, edited.id)) {
                    guard->edit([&](MockupRenderConfiguration& configuration) {
                        layer_list::replaceLayerInPlace(configuration.logoLayers, edited);
                    });
                }
            });
    });
}

void LogoEditorViewModel::pickFile(const QUrl& file) {
    if (!file.isLocalFile()) {
        setMessage(kRefusedMessage);
        return;
    }
    // The path is worked out here and the file is read on the worker. An unreadable file gives
    // null bytes, which end in the same refusal as a file that doesn't decode.
    pick([path = file.toLocalFile().toStdString()]() -> SharedBytes {
        auto bytes = readFileContents(path);
        return bytes ? makeSharedBytes(std::move(*bytes)) : nullptr;
    });
}

void LogoEditorViewModel::pickBytes(const QByteArray& bytes) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // Takes its own copy, since the caller's array may be gone by the time the worker runs. The
    // lambda is mutable so that the copy can be moved out.
    pick([copy = ByteVector(first, first + bytes.size())]() mutable {
        return makeSharedBytes(std::move(copy));
    });
}

void LogoEditorViewModel::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Pixels win over links when the clipboard offers both.
    if (data && data->hasImage()) {
        // Pasted pixels come without their file: keep them as PNG, which holds transparency.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        pick([image] { return makeSharedBytes(pngBytes(image)); });
    } else if (data && data->hasUrls() && !data->urls().isEmpty()) {
        // Later links aren't tried, even when the first one is refused.
        pickFile(data->urls().constFirst());
    } else {
        setMessage(kRefusedMessage);
    }
}

void LogoEditorViewModel::pick(std::function<SharedBytes()> load) {
    // Numbers the reads so that late results can be told apart. If pick 1 is still loading when
    // pick 2 starts, the member is 2 and the result carrying 1 is dropped, whichever finishes
    // first.
    const int serial = ++m_pickSerial;
    setReadingLogo(true);
    runInBackground(
        this,
        [load = std::move(load), serial] {
            SharedBytes bytes = load();
            auto picture = bytes ? readLogoPicture(*bytes) : std::nullopt;
            return Picked{std::move(bytes), std::move(picture), serial};
        },
        [](LogoEditorViewModel& self, Picked result) { self.picked(std::move(result)); });
}

void LogoEditorViewModel::picked(Picked result) {
    // Leaves before the reading flag is cleared: a newer pick is still under way, and its own
    // result clears the flag.
    if (result.serial != m_pickSerial) {
        return;
    }
    setReadingLogo(false);
    if (!result.picture) {
        setMessage(kRefusedMessage);
        return;
    }
    setMessage({});
    // The layer is first touched here, after decoding succeeded. Bytes and decoded logo change
    // together, so the thumbnail and caption match what the layer will render.
    m_layer.data = std::move(result.bytes);
    m_logo = std::move(result.picture);
    Q_EMIT logoChanged();
    Q_EMIT layerChanged();
    requestPreview();
}

void LogoEditorViewModel::confirm() {
    if (m_finished) {
        return;
    }
    // Shared with `dismiss`: the first of the two calls decides, so closing the sheet after a
    // confirmation doesn't report the layer a second time. Set before the callback, so a call back
    // into either method from there does nothing.
    m_finished = true;
    if (m_didAddLogo) {
        m_didAddLogo(m_layer);
    }
}

void LogoEditorViewModel::dismiss() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_kept) {
        m_kept(m_layer);
    }
}

QString LogoEditorViewModel::logoCaption() const {
    return m_logo ? logoSizeCaption(m_logo->width, m_logo->height) : QString();
}

double LogoEditorViewModel::xPositionTo() const {
    // Worked out from the current picture on each read, which is why the position ends are
    // announced by `pictureChanged`.
    return overlay_sheet::logoSliderRanges(sizeOf(m_picture)).xPosition.to;
}
double LogoEditorViewModel::yPositionTo() const {
    return overlay_sheet::logoSliderRanges(sizeOf(m_picture)).yPosition.to;
}
double LogoEditorViewModel::opacityFrom() const {
    // Asked for with a zero size: the opacity and scale ends are declared constant to QML, so they
    // must not depend on the picture.
    return overlay_sheet::logoSliderRanges({}).opacity.from;
}
double LogoEditorViewModel::opacityTo() const {
    return overlay_sheet::logoSliderRanges({}).opacity.to;
}
double LogoEditorViewModel::scaleFrom() const {
    return overlay_sheet::logoSliderRanges({}).scale.from;
}
double LogoEditorViewModel::scaleTo() const {
    return overlay_sheet::logoSliderRanges({}).scale.to;
}

LivePreview::Job LogoEditorViewModel::previewJob() const {
    // Captures the layer and background by value, so slider moves during the computation can't
    // alter what the worker draws.
    return [layer = m_layer, background = m_background] {
        return overlay_sheet::logoPreview(layer, background);
    };
}

void LogoEditorViewModel::setValue(double& field, double value) {
    // A control that writes back the value it was just given ends here, without another signal or
    // preview.
    if (field == value) {
        return;
    }
    field = value;
    Q_EMIT layerChanged();
    requestPreview();
}

void LogoEditorViewModel::setMessage(const QString& message) {
    if (message != m_message) {
        m_message = message;
        Q_EMIT messageChanged();
    }
}

void LogoEditorViewModel::setReadingLogo(bool reading) {
    if (reading != m_readingLogo) {
        m_readingLogo = reading;
        Q_EMIT isReadingLogoChanged();
    }
}

}  // namespace corvisto
