// Picture slots: the cards' thumbnails, made on the pool once per picture and adjustments, and
// the pictures handed in by the picker, a drop or a paste.
#include "editor/PictureSlots.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include "catalogue/MockupQueries.h"
#include "editor/PasteTarget.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "render/Gradient.h"
#include "render/PreviewPoint.h"
#include "ui_support/PropertyUpdate.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

// The text key of a picture thumbnail that holds its picture's size caption.
constexpr const char* kCaptionKey = "caption";
constexpr const char* kNoClipboardPictureMessage =
    "The clipboard holds no picture. Copy a picture or a picture file, then paste again.";

ByteVector toBytes(const QByteArray& data) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(data.constData());
    return ByteVector(first, first + data.size());
}

}  // namespace

// `document` is not owned and must outlive this object. Slots and background share one thumbnail
// store, so a finished picture may belong to either and both are refreshed.
PictureSlots::PictureSlots(MockupDocument* document, std::shared_ptr<ImageCache> images,
                           QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_images(std::move(images))
    , m_screenSlots(new ScreenSlotModel(this))
    , m_pictureThumbnails(this,
                          [this] {
                              refreshSlots();
                              refreshBackground();
                          })
    , m_gradientThumbnails(this, [this] { refreshGradient(); }) {
    // Slot captions depend on the frame's size as well as on the configuration, so the slots
    // follow both signals; the background and the gradient need only the second.
    for (auto changed :
         {&MockupDocument::configurationChanged, &MockupDocument::frameSizeChanged}) {
        connect(m_document, changed, this, &PictureSlots::refreshSlots);
    }
    connect(m_document, &MockupDocument::configurationChanged, this,
            &PictureSlots::refreshBackground);
    connect(m_document, &MockupDocument::configurationChanged, this,
            &PictureSlots::refreshGradient);
    // The gradient is requested at once. Slots and background are first filled by a document
    // signal or a finished thumbnail.
    refreshGradient();
}

void PictureSlots::setSelectedSlot(const QString& slot) {
    updateProperty(this, m_selectedSlot, slot, &PictureSlots::selectedSlotChanged);
}

// Rebuilds the whole card list. A thumbnail that is not ready is requested on the way, and its
// completion calls this method again, which then finds it.
void PictureSlots::refreshSlots() {
    const QSize frameSize = m_document->frameSize();
    const SizeD frame{static_cast<double>(frameSize.width()),
                      static_cast<double>(frameSize.height())};
    std::map<std::string, QImage> shown;
    std::vector<ScreenSlotModel::Slot> slots;
    const auto screens = screenLayers(m_document->mockup());
    const auto& dictionary = m_document->configuration().layersConfigDictionary;
    // An empty dictionary gives no cards at all.
    for (std::size_t n = 0; n < screens.size() && !dictionary.empty(); ++n) {
        const std::string& id = screens[n]->id;
        const auto found = dictionary.find(id);
        // Skipped screens still count in the numbering: if the second of three has no entry, the
        // cards read "Image 1" and "Image 3".
        if (found == dictionary.end()) {
            continue;
        }
        const LayerRenderConfiguration& slot = found->second;
        QImage thumbnail;
        if (slot.data) {
            const auto made =
                pictureThumbnail(slot.data, slot.adjustments.value_or(ImageAdjustments{}));
            // While a new thumbnail is being made the card keeps the one this layer had, and is
            // blank only if there was none.
            const auto before = m_slotThumbnails.find(id);
            thumbnail = made ? *made : before != m_slotThumbnails.end() ? before->second : QImage();
            // Only slots with a picture are carried over, so a removed picture's thumbnail does
            // not come back later.
            shown[id] = thumbnail;
        }
        // The layer's size is a fraction of the frame: 0.5 by 0.25 of a 4000 by 3000 frame is
        // captioned as 2000 by 750. A layer without a size counts as zero.
        const SizeD fraction = screenLayerSize(*screens[n]).value_or(SizeD{});
        slots.push_back({QString::fromStdString(id), QStringLiteral("Image %1").arg(n + 1),
                         QString::fromStdString(sizeCaption(
                             {fraction.width * frame.width, fraction.height * frame.height})),
                         slot.aspectFill ? ScreenSlotModel::FillMode::AspectFill
                                         : ScreenSlotModel::FillMode::Stretch,
                         thumbnail});
    }
    // Replaced only after the loop, which still reads the old thumbnails.
    m_slotThumbnails = std::move(shown);
    m_screenSlots->setSlots(std::move(slots));
}

// Returns nothing while the thumbnail is still being made. The job captures everything by value,
// the mockup included, because it runs off the main thread while the document may change.
std::optional<QImage> PictureSlots::pictureThumbnail(const SharedBytes& picture,
                                                     const ImageAdjustments& adjustments) {
    return m_pictureThumbnails.find({picture, adjustments}, [mockup = m_document->mockup(), picture,
                                                             adjustments, images = m_images] {
        const auto made = slotThumbnail(mockup, *picture, adjustments, *images);
        QImage thumbnail = made ? toQImage(*made) : QImage();
        // The caption comes with the thumbnail, so the main thread never reads the picture.
        thumbnail.setText(kCaptionKey, QString::fromStdString(
                                           sizeCaption(pictureSize(*picture).value_or(SizeD{}))));
        return thumbnail;
    });
}

// Runs on every configuration change, most of which need not concern the background, so it
// compares the new state with the old before it signals.
void PictureSlots::refreshBackground() {
    const MockupRenderConfiguration& configuration = m_document->configuration();
    const SharedBytes& picture = configuration.backgroundImageData;
    QImage thumbnail;
    if (picture) {
        // Until the new thumbnail is made, the card keeps showing the one it has.
        thumbnail =
            pictureThumbnail(picture,
                             configuration.backgroundImageAdjustments.value_or(ImageAdjustments{}))
                .value_or(m_backgroundThumbnail);
    }
    // Read from the thumbnail shown, so an old thumbnail kept for the meantime also keeps its own
    // caption. Without a picture the caption is that of a zero size.
    const QString caption =
        picture ? thumbnail.text(kCaptionKey) : QString::fromStdString(sizeCaption(SizeD{}));
    const bool hasPicture = picture != nullptr;
    // Copies of a QImage share their cache key, so this tells whether the thumbnail was replaced
    // without comparing pixels. The picture flag is compared too, since it can change before a
    // thumbnail exists.
    if (thumbnail.cacheKey() != m_backgroundThumbnail.cacheKey() ||
        caption != m_backgroundCaption || hasPicture != m_hasBackgroundImage) {
        m_backgroundThumbnail = thumbnail;
        m_backgroundCaption = caption;
        m_hasBackgroundImage = hasPicture;
        Q_EMIT backgroundImageChanged();
    }
}

// Keyed by colours and type alone, so other edits find the thumbnail already made and signal
// nothing.
void PictureSlots::refreshGradient() {
    const MockupRenderConfiguration& configuration = m_document->configuration();
    const GradientKey key{configuration.backgroundGradientColors,
                          configuration.backgroundGradientType};
    const auto made = m_gradientThumbnails.find(key, [key] {
        const auto gradient = CVHelper::generateGradient(key.colors, key.type, 150, 150);
        const auto image = gradient ? toQImage(*gradient) : std::nullopt;
        // A gradient that cannot be made gives one transparent pixel, so the card gets a valid
        // image rather than a null one.
        if (!image) {
            QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            return clear;
        }
        return *image;
    });
    // Until the new gradient is ready the previous one stays.
    if (made && made->cacheKey() != m_gradientThumbnail.cacheKey()) {
        m_gradientThumbnail = *made;
        Q_EMIT gradientThumbnailChanged();
    }
}

void PictureSlots::setScreenFillMode(const QString& layerId, ScreenSlotModel::FillMode mode) {
    const std::string id = layerId.toStdString();
    const bool aspectFill = mode == ScreenSlotModel::FillMode::AspectFill;
    const auto& dictionary = m_document->configuration().layersConfigDictionary;
    const auto found = dictionary.find(id);
    // Besides avoiding an edit that changes nothing, this guarantees that the at() below finds the
    // layer.
    if (found == dictionary.end() || found->second.aspectFill == aspectFill) {
        return;
    }
    m_document->edit([&](MockupRenderConfiguration& configuration) {
        configuration.layersConfigDictionary.at(id).aspectFill = aspectFill;
    });
}

// The file and paste paths both end here. An unknown slot returns false without a message, while
// bytes that are not accepted are reported through `refused`. The configuration is touched only
// once the picture has been accepted.
bool PictureSlots::putPicture(const QString& slot, ByteVector bytes) {
    const std::string id = slot.toStdString();
    const bool background = slot == kBackgroundSlot;
    if (!background && !m_document->configuration().layersConfigDictionary.contains(id)) {
        return false;
    }
    auto accepted = acceptPicture(std::move(bytes));
    if (!accepted) {
        Q_EMIT refused(QString::fromStdString(accepted.error().message));
        return false;
    }
    // An empty message on success replaces the text of an earlier refusal.
    Q_EMIT refused({});
    m_document->edit([&](MockupRenderConfiguration& configuration) {
        if (background) {
            // A new background picture starts unadjusted, in the middle.
            configuration.backgroundImageData = *accepted;
            configuration.backgroundImageAdjustments = std::nullopt;
            configuration.backgroundImagePosition = PointD{};
        } else {
            // Only the bytes change: the screen keeps its adjustments and fill mode. The entry
            // exists, as checked at the top.
            configuration.layersConfigDictionary.at(id).data = *accepted;
        }
    });
    return true;
}

// Falls back in steps: the screen under the point, then the selected slot, then the first screen.
// The result is empty only when nothing is selected and the mockup has no screens.
QString PictureSlots::screenAt(double x, double y) const {
    // Through the render's own geometry: flip, position, rotation and crop move the screens.
    const QSize frameSize = m_document->frameSize();
    const SizeD frame{static_cast<double>(frameSize.width()),
                      static_cast<double>(frameSize.height())};
    const Mockup& mockup = m_document->mockup();
    const PointD onFrame =
        RenderGeometry::framePointAt({x, y}, m_document->configuration(), frame, frame);
    if (const auto screen = RenderGeometry::screenAtFramePoint(mockup, onFrame)) {
        return QString::fromStdString(*screen);
    }
    const auto screens = screenLayers(mockup);
    if (!m_selectedSlot.isEmpty() || screens.empty()) {
        return m_selectedSlot;
    }
    return QString::fromStdString(screens.front()->id);
}

bool PictureSlots::putPictureFile(const QString& slot, const QUrl& file) {
    QFile picture(file.toLocalFile());
    // A URL that is not local is turned away before any attempt to open it.
    if (!file.isLocalFile() || !picture.open(QIODevice::ReadOnly)) {
        Q_EMIT refused(
            QStringLiteral("This file cannot be read. Check that it still exists "
                           "and that you may open it."));
        return false;
    }
    return putPicture(slot, toBytes(picture.readAll()));
}

// Tries the clipboard from the most faithful form to the least direct: encoded bytes, a decoded
// image, then a file's URL. The first form present decides; if its bytes are refused, the later
// ones are not tried.
bool PictureSlots::pastePicture(const QString& slot) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        Q_EMIT refused(kNoClipboardPictureMessage);
        return false;
    }
    // Encoded bytes are taken as they are, so nothing is lost to a re-encode.
    for (const char* format : {"image/png", "image/jpeg", "image/webp", "image/heic"}) {
        // The list's order is the preference: with both PNG and WebP on offer, the PNG is taken.
        if (data->hasFormat(format)) {
            return putPicture(slot, toBytes(data->data(format)));
        }
    }
    // A decoded image has no file bytes of its own, so it is encoded as PNG, which loses nothing.
    if (data->hasImage()) {
        return putPicture(slot, pngBytes(qvariant_cast<QImage>(data->imageData())));
    }
    // Only the first URL counts; when several files were copied the rest are ignored.
    if (data->hasUrls() && data->urls().front().isLocalFile()) {
        return putPictureFile(slot, data->urls().front());
    }
    Q_EMIT refused(kNoClipboardPictureMessage);
    return false;
}

// An explicit selection wins, even if that slot already holds the user's picture. Otherwise
// pasteTargetSlot() looks for a screen still showing a placeholder.
QString PictureSlots::pasteSlot() const {
    if (!m_selectedSlot.isEmpty()) {
        return m_selectedSlot;
    }
    return QString::fromStdString(
        pasteTargetSlot(m_document->mockup(), m_document->configuration().layersConfigDictionary));
}

}  // namespace corvisto
