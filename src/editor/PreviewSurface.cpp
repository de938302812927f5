// The preview surface: a grey rectangle node, the picture's white area on it and the image's
// texture node over that.
#include "editor/PreviewSurface.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <algorithm>
#include <memory>

namespace corvisto {
namespace {

constexpr double kBackgroundGrey = 0.82;

QRectF toQRect(const RectD& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

RectD fittedRect(SizeD image, SizeD area) {
    if (image.width <= 0 || image.height <= 0 || area.width <= 0 || area.height <= 0) {
        return {};
    }
    const double scale = std::min(area.height / image.height, area.width / image.width);
    const double width = image.width * scale;
    const double height = image.height * scale;
    return {std::max(area.width - width, 0.0) * 0.5, std::max(area.height - height, 0.0) * 0.5,
            width, height};
}

PreviewSurface::PreviewSurface(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void PreviewSurface::setImage(const QImage& image) {
    if (image.cacheKey() == m_image.cacheKey()) {
        return;
    }
    m_image = image;
    m_imagePending = true;
    update();
    Q_EMIT imageChanged();
}

void PreviewSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

// Runs on the render thread while the main thread waits, so reading the members is safe.
QSGNode* PreviewSurface::updatePaintNode(QSGNode* old, UpdatePaintNodeData* /*data*/) {
    auto* background = static_cast<QSGRectangleNode*>(old);
    if (!background) {
        background = window()->createRectangleNode();
        background->setColor(QColor::fromRgbF(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey));
        QSGRectangleNode* canvas = window()->createRectangleNode();
        canvas->setColor(Qt::white);
        background->appendChildNode(canvas);
    }
    background->setRect(boundingRect());

    auto* canvas = static_cast<QSGRectangleNode*>(background->firstChild());
    auto* picture = static_cast<QSGImageNode*>(canvas->nextSibling());
    if (m_imagePending) {
        m_imagePending = false;
        // A new node for a new texture: the node owns its texture and frees it with itself.
        delete picture;
        picture = nullptr;
        if (!m_image.isNull()) {
            std::unique_ptr<QSGTexture> texture(
                window()->createTextureFromImage(m_image, QQuickWindow::TextureHasAlphaChannel));
            if (texture) {
                picture = window()->createImageNode();
                picture->setOwnsTexture(true);
                picture->setTexture(texture.release());
                picture->setFiltering(QSGTexture::Linear);
                background->appendChildNode(picture);
                ++m_uploads;
            }
        }
    }
    // The picture's own area is white, so what runs past its edge is seen to be cut there.
    const SizeD imageSize{double(m_image.width()), double(m_image.height())};
    const QRectF shown = picture ? toQRect(fittedRect(imageSize, {width(), height()})) : QRectF();
    canvas->setRect(shown);
    if (picture) {
        picture->setRect(shown);
    }
    return background;
}

}  // namespace corvisto
