// The cropper: the window's drags through the crop arithmetic, and the confirmed rectangle.
#include "layer_editors/ImageCroppingViewModel.h"

#include <utility>

#include "ui_support/MockupDocument.h"

namespace corvisto {

ImageCroppingViewModel::ImageCroppingViewModel(QObject* parent) : QObject(parent) {}

void ImageCroppingViewModel::start(const QImage& image, const RectD& cropRect,
                                   std::function<void(RectD)> didCrop) {
    // The image comes first: isReady(), the scale and the crop window all depend on it.
    m_image = image;
    m_didCrop = std::move(didCrop);
    Q_EMIT imageChanged();
    updateScale();
    setWindow(CropArithmetic::windowFor(cropRect, image.width(), image.height()));
}

void ImageCroppingViewModel::open(MockupDocument* document) {
    QPointer<MockupDocument> guard(document);
    // The frame is rendered uncropped, so the window can be widened again beyond the stored crop.
    const FrameOnlySteps steps{.mirror = true, .crop = false, .adjust = true, .placeAndTurn = true};
    document->renderFrame(steps, [this, self = QPointer(this), guard](std::optional<QImage> frame) {
        // The frame may arrive after the cropper or the document has gone; both are checked before
        // use.
        if (!self || !guard) {
            return;
        }
        if (!frame || frame->isNull()) {
            m_failed = true;
            // `failed` shares its notification with the image, so this signal is what makes QML
            // read it again.
            Q_EMIT imageChanged();
            return;
        }
        start(*frame, guard->configuration().cropRect, [guard](RectD cropRect) {
            if (guard) {
                guard->setCropRect(cropRect);
            }
        });
    });
}

void ImageCroppingViewModel::moveWindow(double dx, double dy) {
    // The first call of a drag records the window. Translations are totals since then, not steps:
    // calls with 5 and then 8 ask for a shift of 8 from the start, not 13.
    if (!m_moveStart) {
        m_moveStart = m_window;
    }
    setWindow(CropArithmetic::moved(*m_moveStart, {dx, dy}, pictureSize()));
}

void ImageCroppingViewModel::endMove() {
    // Must follow each drag; otherwise the next one would still be measured from the old starting
    // window.
    m_moveStart.reset();
}

void ImageCroppingViewModel::resizeWindow(double directionX, double directionY, double dx,
                                          double dy) {
    // Works as in moveWindow(), with a starting window of its own that endResize() clears.
    if (!m_resizeStart) {
        m_resizeStart = m_window;
    }
    setWindow(
        CropArithmetic::resized(*m_resizeStart, {directionX, directionY}, {dx, dy}, pictureSize()));
}

void ImageCroppingViewModel::endResize() {
    m_resizeStart.reset();
}

void ImageCroppingViewModel::confirm() {
    // Without a picture there is no meaningful window, so nothing is handed over.
    if (isReady() && m_didCrop) {
        m_didCrop(CropArithmetic::confirmedRect(m_window));
    }
}

void ImageCroppingViewModel::setContainerSize(const QSizeF& size) {
    if (m_containerSize == size) {
        return;
    }
    m_containerSize = size;
    updateScale();
}

QRectF ImageCroppingViewModel::window() const {
    // The window is kept as centre and size, so the corner lies half a size back: centre 50 and
    // width 40 give a left edge at 30.
    return {m_window.center.x - m_window.size.width / 2,
            m_window.center.y - m_window.size.height / 2, m_window.size.width,
            m_window.size.height};
}

SizeD ImageCroppingViewModel::pictureSize() const {
    return {double(m_image.width()), double(m_image.height())};
}

void ImageCroppingViewModel::setWindow(const CropWindow& next) {
    if (m_window == next) {
        return;
    }
    m_window = next;
    Q_EMIT windowChanged();
}

void ImageCroppingViewModel::updateScale() {
    // Picture and container size can arrive in either order. start() and setContainerSize() both
    // call this, and the scale keeps its value until both are there.
    if (!isReady() || m_containerSize.isEmpty()) {
        return;
    }
    const double fitted = CropArithmetic::fitScale(
        {m_containerSize.width(), m_containerSize.height()}, pictureSize());
    if (fitted != m_scale) {
        m_scale = fitted;
        Q_EMIT scaleChanged();
    }
}

}  // namespace corvisto
