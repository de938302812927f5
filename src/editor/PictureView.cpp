// Fitting or filling a picture into the item.
#include "editor/PictureView.h"

#include <QPainter>
#include <algorithm>

namespace corvisto {

PictureView::PictureView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // The picture's rectangle is worked out from the item's size, so QML bindings to it must hear
    // of size changes as well as of new images.
    connect(this, &QQuickItem::widthChanged, this, &PictureView::pictureRectChanged);
    connect(this, &QQuickItem::heightChanged, this, &PictureView::pictureRectChanged);
}

void PictureView::setImage(const QImage& image) {
    m_image = image;
    Q_EMIT imageChanged();
    Q_EMIT pictureRectChanged();
    update();
}

void PictureView::setFill(bool fill) {
    if (fill == m_fill) {
        return;
    }
    m_fill = fill;
    Q_EMIT fillChanged();
    Q_EMIT pictureRectChanged();
    update();
}

QRectF PictureView::pictureRect() const {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return {};
    }
    const double sx = width() / m_image.width();
    const double sy = height() / m_image.height();
    // The smaller scale shows the whole picture, the larger covers the item. A 400 by 200 picture
    // in a 100 by 100 item fits at 0.25 as (0, 25, 100, 50) and fills at 0.5 as (-50, 0, 200,
    // 100).
    const double scale = m_fill ? std::max(sx, sy) : std::min(sx, sy);
    const double w = m_image.width() * scale;
    const double h = m_image.height() * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void PictureView::paint(QPainter* painter) {
    if (m_image.isNull()) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // When filling, the rectangle can reach past the item's edges; the clip cuts off that part.
    painter->setClipRect(QRectF(0, 0, width(), height()));
    painter->drawImage(pictureRect(), m_image);
}

}  // namespace corvisto
