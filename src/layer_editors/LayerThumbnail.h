// A small picture of a layer (a logo) for the rows: filled into its square, rounded corners.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>

namespace corvisto {

/// Draws `image` scaled to fill the item (cut to its proportions, centred) over `color`,
/// clipped to a rounded rectangle of `radius`. A null image leaves the colour alone.
class LayerThumbnail : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// A QImage (a variant, as QML has no image value type).
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit LayerThumbnail(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageVariant() const { return m_image; }
    void setImageVariant(const QVariant& image) { setImage(image.value<QImage>()); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double radius() const { return m_radius; }
    void setRadius(double radius);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();
    void colorChanged();
    void radiusChanged();

private:
    QImage m_image;
    QColor m_color = Qt::transparent;
    double m_radius = 0;
};

}  // namespace corvisto
