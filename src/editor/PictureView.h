// A QImage drawn in a Qt Quick scene: the editor's preview, swatches and card thumbnails.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>

namespace corvisto {

/// Draws `image` centred and scaled to fit the item (or to fill it, cropping, with `fill`).
/// Draws nothing for a null image.
class PictureView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// A QImage (a variant, as QML has no image value type).
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    /// The rectangle the picture takes inside the item, in item coordinates.
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)

public:
    explicit PictureView(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageVariant() const { return m_image; }
    void setImageVariant(const QVariant& image) { setImage(image.value<QImage>()); }
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    QRectF pictureRect() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();
    void fillChanged();
    void pictureRectChanged();

private:
    QImage m_image;
    bool m_fill = false;
};

}  // namespace corvisto
