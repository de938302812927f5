// A small picture of a layer (a logo) for the rows: filled into its square, rounded corners.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace corvisto {

/// Draws `image` scaled to fill the item (cut to its proportions, centred) over `color`,
/// clipped to a rounded rectangle of `radius`. A null image leaves the colour alone.
class LayerThumbnail : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit LayerThumbnail(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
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
