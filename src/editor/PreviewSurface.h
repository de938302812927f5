// The live preview of the editor sheets: the latest image of a stream, fitted and centred on
// light grey, drawn from a scene-graph texture.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QQuickItem>
#include <QVariant>

#include "common/Geometry.h"

namespace corvisto {

/// Where an image of `image` pixels is drawn in an area of `area`: scaled by
/// min(area height / image height, area width / image width) (enlarged too) and centred.
/// The zero rectangle when either size has no area.
RectD fittedRect(SizeD image, SizeD area);

/// Shows the last image handed to it, fitted and centred on grey 0.82, over white where the
/// image is (its transparent parts show where the picture ends). It redraws once for
/// every new image (and when its own size changes), never on its own. The image goes to the
/// scene graph as it is, as a texture (Qt converts only pixel formats the GPU cannot take),
/// and is drawn with linear filtering. A null image leaves only the grey.
class PreviewSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// A QImage (a variant, as QML has no image value type).
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)

public:
    explicit PreviewSurface(QQuickItem* parent = nullptr);

    const QImage& image() const { return m_image; }
    /// Takes the next image of the stream; the same image (same data) again changes nothing.
    void setImage(const QImage& image);
    QVariant imageVariant() const { return m_image; }
    void setImageVariant(const QVariant& image) { setImage(image.value<QImage>()); }

    /// How many images have been uploaded to the scene graph so far.
    int uploadCount() const { return m_uploads; }

Q_SIGNALS:
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QImage m_image;
    /// Set by setImage(), cleared once the render thread has taken the image.
    bool m_imagePending = false;
    int m_uploads = 0;
};

}  // namespace corvisto
