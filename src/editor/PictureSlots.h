// The pictures the user puts into a mockup: one per screen and the background picture, with
// the cards' thumbnails (made off the main thread) and the gradient's.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "editor/ScreenSlotModel.h"
#include "render/MockupConfigurations.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/ThumbnailCache.h"

namespace corvisto {

class ImageCache;

/// The picture slots of one document. Main thread only.
class PictureSlots : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    Q_PROPERTY(corvisto::ScreenSlotModel* screenSlots READ screenSlots CONSTANT)
    /// The background gradient drawn 150 by 150.
    Q_PROPERTY(
        QVariant gradientThumbnail READ gradientThumbnailVariant NOTIFY gradientThumbnailChanged)
    Q_PROPERTY(bool hasBackgroundImage READ hasBackgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(
        QVariant backgroundThumbnail READ backgroundThumbnailVariant NOTIFY backgroundImageChanged)
    Q_PROPERTY(QString backgroundCaption READ backgroundCaption NOTIFY backgroundImageChanged)
    /// The slot a paste goes to: a screen layer's id, or "background".
    Q_PROPERTY(
        QString selectedSlot READ selectedSlot WRITE setSelectedSlot NOTIFY selectedSlotChanged)

public:
    /// The name of the background slot in the picture functions below.
    static constexpr const char* kBackgroundSlot = "background";

    /// The slots of `document`, whose catalogue pictures are in `images`.
    PictureSlots(MockupDocument* document, std::shared_ptr<ImageCache> images,
                 QObject* parent = nullptr);

    ScreenSlotModel* screenSlots() const { return m_screenSlots; }
    QImage gradientThumbnail() const { return m_gradientThumbnail; }
    QVariant gradientThumbnailVariant() const { return m_gradientThumbnail; }
    bool hasBackgroundImage() const { return m_hasBackgroundImage; }
    QImage backgroundThumbnail() const { return m_backgroundThumbnail; }
    QVariant backgroundThumbnailVariant() const { return m_backgroundThumbnail; }
    QString backgroundCaption() const { return m_backgroundCaption; }
    QString selectedSlot() const { return m_selectedSlot; }
    void setSelectedSlot(const QString& slot);

    /// A screen card's fill mode menu.
    Q_INVOKABLE void setScreenFillMode(const QString& layerId,
                                       corvisto::ScreenSlotModel::FillMode mode);
    /// Puts a picture into a slot (a screen layer's id or kBackgroundSlot), as the photo
    /// picker, a drop or a paste deliver it. Bytes that do not decode are refused: the slot
    /// keeps its picture and `refused` says why. Whether the picture was taken.
    bool putPicture(const QString& slot, ByteVector bytes);
    /// The screen drawn at the point of the preview (fractions of the preview picture, top-left
    /// origin), as the render placed it; else the selected slot, else screen 1. Where dropped
    /// pictures go.
    Q_INVOKABLE QString screenAt(double x, double y) const;
    /// The same with the bytes of a local file.
    Q_INVOKABLE bool putPictureFile(const QString& slot, const QUrl& file);
    /// The same with the clipboard's picture (or the picture file it names).
    Q_INVOKABLE bool pastePicture(const QString& slot);
    /// Where a paste goes: the selected card's slot, else the first screen still without a
    /// picture of the user's, else screen 1.
    Q_INVOKABLE QString pasteSlot() const;

Q_SIGNALS:
    void backgroundImageChanged();
    void gradientThumbnailChanged();
    void selectedSlotChanged();
    /// Why the last picture handed in was refused, for the user; empty once one is taken.
    void refused(const QString& message);

private:
    void refreshSlots();
    void refreshBackground();
    void refreshGradient();
    /// The thumbnail of a slot's picture once made off the main thread; else nothing.
    std::optional<QImage> pictureThumbnail(const SharedBytes& picture,
                                           const ImageAdjustments& adjustments);

    MockupDocument* m_document;
    std::shared_ptr<ImageCache> m_images;
    ScreenSlotModel* m_screenSlots;
    bool m_hasBackgroundImage = false;
    QImage m_backgroundThumbnail;
    QString m_backgroundCaption;
    QImage m_gradientThumbnail;
    QString m_selectedSlot;
    // Thumbnails of slot and background pictures, and of gradients, made once per key.
    struct PictureKey {
        SharedBytes picture;
        ImageAdjustments adjustments;
        bool operator==(const PictureKey&) const = default;
    };
    struct GradientKey {
        std::vector<Rgba> colors;
        int type = 0;
        bool operator==(const GradientKey&) const = default;
    };
    ThumbnailCache<PictureKey> m_pictureThumbnails;
    ThumbnailCache<GradientKey> m_gradientThumbnails;
    // What each screen's card shows until its picture's new thumbnail arrives.
    std::map<std::string, QImage> m_slotThumbnails;
};

}  // namespace corvisto
