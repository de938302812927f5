// The cropper's state: the picture, the crop window and the drags that move and resize it.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <functional>
#include <optional>

#include "editing/CropWindow.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// The image cropper. Geometry is in pixels of the picture, origin top-left; the screen draws
/// the picture at `scale` points per pixel and hands drag translations back in pixels. Each
/// drag starts from the window as it was when the drag began. Main thread only.
class ImageCroppingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// A QImage (a variant, as QML has no image value type).
    Q_PROPERTY(QVariant image READ imageVariant NOTIFY imageChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY imageChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY imageChanged)
    /// The area the picture fits in, in points.
    Q_PROPERTY(QSizeF containerSize READ containerSize WRITE setContainerSize NOTIFY scaleChanged)
    /// Points per picture pixel.
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    /// The crop window as a rectangle: top-left corner and size, in picture pixels.
    Q_PROPERTY(QRectF window READ window NOTIFY windowChanged)

public:
    explicit ImageCroppingViewModel(QObject* parent = nullptr);

    /// Starts on `image` from the stored crop `cropRect` (the zero rectangle: none);
    /// `didCrop` receives the confirmed rectangle.
    void start(const QImage& image, const RectD& cropRect, std::function<void(RectD)> didCrop);
    /// Starts on the editor's frame with flip, frame adjustments, position and rotation, from
    /// its crop; confirming stores the crop in it.
    Q_INVOKABLE void open(corvisto::MockupDocument* document);

    /// The window moved by `dx`, `dy` picture pixels from where it was when this drag began.
    Q_INVOKABLE void moveWindow(double dx, double dy);
    Q_INVOKABLE void endMove();
    /// The corner in direction (`directionX`, `directionY`) (each −1 or 1) dragged by `dx`,
    /// `dy` picture pixels from where it was when this drag began.
    Q_INVOKABLE void resizeWindow(double directionX, double directionY, double dx, double dy);
    Q_INVOKABLE void endResize();
    /// Hands the window, as a truncated rectangle, to the callback given to start().
    Q_INVOKABLE void confirm();

    QImage image() const { return m_image; }
    QVariant imageVariant() const { return m_image; }
    QSizeF imageSize() const { return m_image.size(); }
    bool isReady() const { return !m_image.isNull(); }
    bool hasFailed() const { return m_failed; }
    QSizeF containerSize() const { return m_containerSize; }
    void setContainerSize(const QSizeF& size);
    double scale() const { return m_scale; }
    QRectF window() const;
    const CropWindow& cropWindow() const { return m_window; }

Q_SIGNALS:
    void imageChanged();
    void scaleChanged();
    void windowChanged();

private:
    SizeD pictureSize() const;
    void setWindow(const CropWindow& next);
    void updateScale();

    QImage m_image;
    bool m_failed = false;
    QSizeF m_containerSize;
    double m_scale = 1.0;
    CropWindow m_window;
    std::optional<CropWindow> m_moveStart;
    std::optional<CropWindow> m_resizeStart;
    std::function<void(RectD)> m_didCrop;
};

}  // namespace corvisto
