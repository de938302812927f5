// The editor's image slots, colour swatches, info panel and background picture.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

#include "catalogue/MockupQueries.h"
#include "editor/FileChoice.h"
#include "editor/MockupDetailsViewModel.h"
#include "editor/PasteTarget.h"
#include "editor/SlotPicture.h"
#include "platform/ImageCache.h"
#include "render/Gradient.h"
#include "render/PreviewPoint.h"
#include "ui_support/AppLinks.h"
#include "ui_support/PropertyUpdate.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

// Turns the mockup and its render configuration into what the editor's panels display, and turns
// the user's pictures into edits of that configuration. The refresh methods read the
// configuration, ask the thumbnail caches for images, and then hand a finished list to a model or
// emit a change signal. Pictures from a file or the clipboard converge on putPicture(), which has
// the bytes checked before an edit stores them. A slot is named by its screen layer's id, or by
// kBackgroundSlot for the background. When a cache has no thumbnail to give yet, the previous one
// stays on show until a later refresh.
constexpr const char* kAspectFill = "Aspect Fill";
constexpr const char* kStretch = "Stretch";
// The text key of a picture thumbnail that holds its picture's size caption.
constexpr const char* kCaptionKey = "caption";
constexpr const char* kNoClipboardPictureMessage =
    "The clipboard holds no picture. Copy a picture or a picture file, then paste again.";

// Missing bytes and bytes that cannot be decoded both end as a null image, so callers need no
// separate error path.
QImage decodedThumbnail(const std::optional<SharedBytes>& bytes) {
    if (!bytes) {
        return {};
    }
    return QImage::fromData((*bytes)->data(), static_cast<int>((*bytes)->size()));
}

// Copies the bytes, so the result does not depend on the lifetime of the array passed in, which is
// a temporary at the call sites. An empty array gives an empty vector.
ByteVector toBytes(const QByteArray& data) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(data.constData());
    return ByteVector(first, first + data.size());
}

}  // namespace

// Compares after lower-casing, so "iPad" and "IPAD" both become "tablet"; other categories are
// returned in lower case.
QString MockupDetailsViewModel::infoCategory() const {
    const QString category = QString::fromStdString(m_mockup.category).toLower();
    return category == "ipad" ? QStringLiteral("tablet") : category;
}

QString MockupDetailsViewModel::authorName() const {
    return m_mockup.author ? QString::fromStdString(m_mockup.author->name)
                           : QStringLiteral("Unknown");
}

// An empty result covers three cases: no author, an author without an address, and an address that
// may not be opened. openAuthorPage() relies on that emptiness.
QString MockupDetailsViewModel::authorUrl() const {
    if (!m_mockup.author || !m_mockup.author->url) {
        return {};
    }
    // Only what openLink() opens is offered: never files or other programs' schemes.
    const QUrl url(QString::fromStdString(*m_mockup.author->url), QUrl::StrictMode);
    return isOpenableLink(url) ? url.toString() : QString();
}

void MockupDetailsViewModel::openAuthorPage() const {
    if (const QString url = authorUrl(); !url.isEmpty()) {
        openLink(QUrl(url));
    }
}

int MockupDetailsViewModel::screenCount() const {
    return static_cast<int>(numberOfScreens(m_mockup));
}

void MockupDetailsViewModel::setSelectedSlot(const QString& slot) {
    updateProperty(this, m_selectedSlot, slot, &MockupDetailsViewModel::selectedSlotChanged);
}

void MockupDetailsViewModel::setPictureMessage(const QString& message) {
    updateProperty(this, m_pictureMessage, message, &MockupDetailsViewModel::pictureMessageChanged);
}

// Keeps the order of the mockup's variations. A variation whose picture is not in the image cache
// still gets its swatch, with a null thumbnail.
void MockupDetailsViewModel::refreshSwatches() {
    std::vector<ColorSwatchModel::Swatch> swatches;
    for (const ColorVariation& variation : m_mockup.colorVariations) {
        swatches.push_back({QString::fromStdString(variation.color),
                            decodedThumbnail(m_images->bytes(variation.id))});
    }
    m_colorSwatches->setSwatches(std::move(swatches));
    m_colorSwatches->setSelectedColor(color());
    // When the base frame cannot be measured, the document keeps the frame size it had. The casts
    // drop fractions, so a width of 1179.6 becomes 1179.
    if (const auto frame = baseFrameSize(m_mockup, *m_images)) {
        m_document->setFrameSize(
            QSize(static_cast<int>(frame->width), static_cast<int>(frame->height)));
    }
}

// Rebuilds the whole slot list from the configuration. Screens without a dictionary entry are left
// out, but numbers follow the position among the mockup's screens: if the second of three has no
// entry, the list reads "Image 1" and "Image 3".
void MockupDetailsViewModel::refreshSlots() {
    m_colorSwatches->setSelectedColor(color());
    const SizeD frame{static_cast<double>(frameSize().width()),
                      static_cast<double>(frameSize().height())};
    // Collects the thumbnails of this pass only. It replaces m_slotThumbnails at the end, so
    // images of screens that lost their picture are dropped.
    std::map<std::string, QImage> shown;
    std::vector<ScreenSlotModel::Slot> slots;
    const auto screens = screenLayers(m_mockup);
    const auto& dictionary = m_configuration.layersConfigDictionary;
    // An empty dictionary stops the loop before its first pass, and the model then receives an
    // empty list.
    for (std::size_t n = 0; n < screens.size() && !dictionary.empty(); ++n) {
        const std::string& id = screens[n]->id;
        const auto found = dictionary.find(id);
        if (found == dictionary.end()) {
            continue;
        }
        const LayerRenderConfiguration& slot = found->second;
        QImage thumbnail;
        if (slot.data) {
            const auto made =
                pictureThumbnail(slot.data, slot.adjustments.value_or(ImageAdjustments{}));
            const auto before = m_slotThumbnails.find(id);
            // Takes the new thumbnail if there is one, else the one last shown for this screen,
            // else a null image. Without the middle step a slot would go blank while its adjusted
            // picture is being made.
            thumbnail = made ? *made : before != m_slotThumbnails.end() ? before->second : QImage();
            shown[id] = thumbnail;
        }
        // The layer's size is a share of the frame: 0.5 by 0.25 on a frame of 2000 by 4000 is
        // captioned as 1000 by 1000. A layer without a size counts as zero by zero.
        const SizeD fraction = screenLayerSize(*screens[n]).value_or(SizeD{});
        slots.push_back({QString::fromStdString(id), QStringLiteral("Image %1").arg(n + 1),
                         QString::fromStdString(sizeCaption(
                             {fraction.width * frame.width, fraction.height * frame.height})),
                         slot.aspectFill ? kAspectFill : kStretch, thumbnail});
    }
    m_slotThumbnails = std::move(shown);
    m_screenSlots->setSlots(std::move(slots));
}

std::optional<QImage> MockupDetailsViewModel::pictureThumbnail(
    const SharedBytes& picture, const ImageAdjustments& adjustments) {
    // The picture and its adjustments together form the key, so changing either asks for another
    // thumbnail. The maker captures a copy of the mockup and shared ownership of the bytes and the
    // image cache, so it does not reach back into this object while it runs.
    return m_pictureThumbnails.find(
        {picture, adjustments}, [mockup = m_mockup, picture, adjustments, images = m_images] {
            const auto made = slotThumbnail(mockup, *picture, adjustments, *images);
            QImage thumbnail = made ? toQImage(*made) : QImage();
            // The caption comes with the thumbnail, so the main thread never reads the picture.
            thumbnail.setText(
                kCaptionKey,
                QString::fromStdString(sizeCaption(pictureSize(*picture).value_or(SizeD{}))));
            return thumbnail;
        });
}

void MockupDetailsViewModel::refreshBackground() {
    const SharedBytes& picture = m_configuration.backgroundImageData;
    QImage thumbnail;
    if (picture) {
        // Until the new thumbnail is made, the card keeps showing the one it has.
        thumbnail =
            pictureThumbnail(
                picture, m_configuration.backgroundImageAdjustments.value_or(ImageAdjustments{}))
                .value_or(m_backgroundThumbnail);
    }
    // The caption is read from the thumbnail itself, so while an old thumbnail is still shown its
    // own caption stays with it. Without a picture the caption is that of a zero size.
    const QString caption =
        picture ? thumbnail.text(kCaptionKey) : QString::fromStdString(sizeCaption(SizeD{}));
    const bool hasPicture = picture != nullptr;
    // Copies of a QImage share one cache key, so this compares images without comparing pixels.
    // The picture flag is tested separately because a first picture whose thumbnail is not ready
    // leaves the image null, as before, yet the card must learn that a picture exists.
    if (thumbnail.cacheKey() != m_backgroundThumbnail.cacheKey() ||
        caption != m_backgroundCaption || hasPicture != m_hasBackgroundImage) {
        m_backgroundThumbnail = thumbnail;
        m_backgroundCaption = caption;
        m_hasBackgroundImage = hasPicture;
        Q_EMIT backgroundImageChanged();
    }
}

// The key is copied into the maker, so later changes to the configuration's gradient do not alter
// a thumbnail already being made.
void MockupDetailsViewModel::refreshGradient() {
    const GradientKey key{m_configuration.backgroundGradientColors,
                          m_configuration.backgroundGradientType};
    const auto made = m_gradientThumbnails.find(key, [key] {
        const auto gradient = CVHelper::generateGradient(key.colors, key.type, 150, 150);
        const auto image = gradient ? toQImage(*gradient) : std::nullopt;
        // A gradient that cannot be generated or converted becomes one transparent pixel. That is
        // a valid image with its own cache key, so it replaces the previous gradient's thumbnail
        // instead of leaving it on show.
        if (!image) {
            QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            return clear;
        }
        return *image;
    });
    if (made && made->cacheKey() != m_gradientThumbnail.cacheKey()) {
        m_gradientThumbnail = *made;
        Q_EMIT gradientThumbnailChanged();
    }
}

// Text other than "Aspect Fill" means stretch. An unknown layer or an unchanged mode returns
// before edit(), so choosing the current mode again makes no edit; the lookup also ensures that
// at() has an entry to find.
void MockupDetailsViewModel::setScreenFillMode(const QString& layerId, const QString& mode) {
    const std::string id = layerId.toStdString();
    const auto found = m_configuration.layersConfigDictionary.find(id);
    if (found == m_configuration.layersConfigDictionary.end() ||
        found->second.aspectFill == (mode == kAspectFill)) {
        return;
    }
    edit([&](MockupRenderConfiguration& configuration) {
        configuration.layersConfigDictionary.at(id).aspectFill = mode == kAspectFill;
    });
}

// Returns false without a message for an unknown slot, and false with a message for a refused
// picture.
bool MockupDetailsViewModel::putPicture(const QString& slot, ByteVector bytes) {
    const std::string id = slot.toStdString();
    const bool background = slot == kBackgroundSlot;
    if (!background && !m_configuration.layersConfigDictionary.contains(id)) {
        return false;
    }
    // The check comes before the edit, so a refused picture leaves the slot's current one in
    // place.
    auto accepted = acceptPicture(std::move(bytes));
    if (!accepted) {
        setPictureMessage(QString::fromStdString(accepted.error().message));
        return false;
    }
    setPictureMessage({});
    edit([&](MockupRenderConfiguration& configuration) {
        if (background) {
            // A new background picture starts unadjusted, in the middle.
            configuration.backgroundImageData = *accepted;
            configuration.backgroundImageAdjustments = std::nullopt;
            configuration.backgroundImagePosition = PointD{};
        } else {
            // Only the picture is replaced here; the screen's adjustments and fill mode carry over
            // to the new one, unlike those of the background.
            configuration.layersConfigDictionary.at(id).data = *accepted;
        }
    });
    return true;
}

QString MockupDetailsViewModel::screenAt(double x, double y) const {
    // Through the render's own geometry: flip, position, rotation and crop move the screens.
    const SizeD frame{static_cast<double>(frameSize().width()),
                      static_cast<double>(frameSize().height())};
    const PointD onFrame = RenderGeometry::framePointAt({x, y}, m_configuration, frame, frame);
    if (const auto screen = RenderGeometry::screenAtFramePoint(m_mockup, onFrame)) {
        return QString::fromStdString(*screen);
    }
    // The point hit no screen: the selected slot is used, else the first screen. With no selection
    // and no screens the result is empty.
    const auto screens = screenLayers(m_mockup);
    if (!m_selectedSlot.isEmpty() || screens.empty()) {
        return m_selectedSlot;
    }
    return QString::fromStdString(screens.front()->id);
}

bool MockupDetailsViewModel::putPictureFile(const QString& slot, const QUrl& file) {
    QFile picture(file.toLocalFile());
    // The address is tested first, so a remote one is refused without trying to open a file.
    if (!file.isLocalFile() || !picture.open(QIODevice::ReadOnly)) {
        setPictureMessage(
            QStringLiteral("This file cannot be read. Check that it still exists "
                           "and that you may open it."));
        return false;
    }
    return putPicture(slot, toBytes(picture.readAll()));
}

// Tries encoded bytes, then a decoded image, then a copied file. The first form present decides
// the result: if its picture is refused, the later ones are not tried.
bool MockupDetailsViewModel::pastePicture(const QString& slot) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        setPictureMessage(kNoClipboardPictureMessage);
        return false;
    }
    // Encoded bytes are taken as they are, so nothing is lost to a re-encode.
    for (const char* format : {"image/png", "image/jpeg", "image/webp", "image/heic"}) {
        if (data->hasFormat(format)) {
            return putPicture(slot, toBytes(data->data(format)));
        }
    }
    // A decoded image has no file bytes, so it is encoded as PNG to go through putPicture() like
    // the other sources.
    if (data->hasImage()) {
        return putPicture(slot, pngBytes(qvariant_cast<QImage>(data->imageData())));
    }
    // Only the first address counts: of three copied files the first is pasted, and if the first
    // is remote the message below appears even when the second is local.
    if (data->hasUrls() && data->urls().front().isLocalFile()) {
        return putPictureFile(slot, data->urls().front());
    }
    setPictureMessage(kNoClipboardPictureMessage);
    return false;
}

// An explicit selection wins; otherwise the target is worked out from the mockup's screens and
// their current entries.
QString MockupDetailsViewModel::pasteSlot() const {
    if (!m_selectedSlot.isEmpty()) {
        return m_selectedSlot;
    }
    return QString::fromStdString(
        pasteTargetSlot(m_mockup, m_configuration.layersConfigDictionary));
}

QUrl MockupDetailsViewModel::picturesFolder() {
    return FileChoice::picturesFolder();
}

}  // namespace corvisto
