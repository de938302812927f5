/*
 * Paints a rounded picture tile from three stored values: image, colour and radius. A setter that
 * gets a new value stores it, emits its signal and asks for a repaint; an equal value stops there,
 * so a repeated binding costs no drawing. Painting derives the clip and the image crop afresh from
 * the item's current size.
 */
#include "layer_editors/LayerThumbnail.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace corvisto {

LayerThumbnail::LayerThumbnail(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void LayerThumbnail::setImage(const QImage& image) {
    if (image == m_image) {
        return;
    }
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void LayerThumbnail::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void LayerThumbnail::setRadius(double radius) {
    if (radius == m_radius) {
        return;
    }
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void LayerThumbnail::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(area, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->fillRect(area, m_color);
    // A null image has zero width and height, and an empty item can make the scale zero; both
    // would end in a division by zero below.
    if (m_image.isNull() || area.isEmpty()) {
        return;
    }
    // Fill: the image's part with the item's proportions, centred.
    const double scale = std::max(area.width() / m_image.width(), area.height() / m_image.height());
    // Item size measured in image pixels. A 200x100 image in a 50x50 item has scale max(0.25, 0.5)
    // = 0.5, so 100x100 pixels show, starting at (50, 0).
    const QSizeF shown(area.width() / scale, area.height() / scale);
    const QRectF source((m_image.width() - shown.width()) / 2,
                        (m_image.height() - shown.height()) / 2, shown.width(), shown.height());
    painter->drawImage(area, m_image, source);
}

}  // namespace corvisto
