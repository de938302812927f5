// The preview surface: one grey rectangle node with the image's texture node over it.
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
    }
    background->setRect(boundingRect());

    auto* picture = static_cast<QSGImageNode*>(background->firstChild());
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
    if (picture) {
        const SizeD imageSize{double(m_image.width()), double(m_image.height())};
        picture->setRect(toQRect(fittedRect(imageSize, {width(), height()})));
    }
    return background;
}

}  // namespace corvisto
