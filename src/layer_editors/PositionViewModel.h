// The position editor's state: where the frame sits and how it is turned, the background
// picture's pan and zoom, and the live composition.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <functional>
#include <optional>

#include "common/Geometry.h"
#include "editing/PositionScale.h"
#include "layer_editors/PositionPreview.h"
#include "layer_editors/SheetViewModel.h"
#include "render/Image.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// What the position editor shows: the frame at its shown size and, for a picture background,
/// that picture covering it.
struct PositionPictures {
    /// The full-size frame's pixel size.
    SizeD frameSize;
    /// The frame at PositionScale::shown.
    Image frame;
    std::optional<Image> background;
};

/// The position document. The sliders count the position in pixels of the frame shown with its
/// shorter side at 700 pixels (`renderSize`); confirming converts it back to pixels of the
/// full frame with the same shown size, so untouched values come back as they went in.
/// Main thread only.
// The base named in full, so that QML's type registration finds it.
class PositionViewModel : public corvisto::SheetViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double xPosition READ xPosition WRITE setXPosition NOTIFY valuesChanged)
    Q_PROPERTY(double yPosition READ yPosition WRITE setYPosition NOTIFY valuesChanged)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY valuesChanged)
    Q_PROPERTY(double backgroundXPosition READ backgroundXPosition WRITE setBackgroundXPosition
                   NOTIFY valuesChanged)
    Q_PROPERTY(double backgroundYPosition READ backgroundYPosition WRITE setBackgroundYPosition
                   NOTIFY valuesChanged)
    Q_PROPERTY(
        double backgroundZoom READ backgroundZoom WRITE setBackgroundZoom NOTIFY valuesChanged)
    Q_PROPERTY(bool allowBackgroundPosition READ allowBackgroundPosition NOTIFY valuesChanged)
    Q_PROPERTY(double renderSize READ renderSize CONSTANT)

public:
    /// Makes the pictures; runs on a worker thread.
    using PictureLoader = std::function<std::optional<PositionPictures>()>;
    /// Receives the frame position (full-frame pixels) and the other values on confirmation.
    using Selected = std::function<void(PointD position, PointD backgroundPosition, double rotation,
                                        double backgroundZoom)>;

    explicit PositionViewModel(QObject* parent = nullptr);

    /// Starts from `position` (full-frame pixels) and the other values of `start`, with the
    /// composition's `cropRect`.
    void start(PictureLoader load, PointD position, const PositionValues& start,
               const RectD& cropRect, bool allowBackgroundPosition, Selected didSelectPosition);
    /// Starts from the editor's configuration, over the frame with flip and frame adjustments;
    /// confirming stores position, rotation, background position and zoom in it.
    Q_INVOKABLE void open(corvisto::MockupDocument* document);
    /// Hands the values to the callback given to start().
    Q_INVOKABLE void confirm();

    double xPosition() const { return m_values.position.x; }
    void setXPosition(double value) { setValue(m_values.position.x, value); }
    double yPosition() const { return m_values.position.y; }
    void setYPosition(double value) { setValue(m_values.position.y, value); }
    double rotation() const { return m_values.rotation; }
    void setRotation(double value) { setValue(m_values.rotation, value); }
    double backgroundXPosition() const { return m_values.backgroundPosition.x; }
    void setBackgroundXPosition(double value) { setValue(m_values.backgroundPosition.x, value); }
    double backgroundYPosition() const { return m_values.backgroundPosition.y; }
    void setBackgroundYPosition(double value) { setValue(m_values.backgroundPosition.y, value); }
    double backgroundZoom() const { return m_values.backgroundZoom; }
    void setBackgroundZoom(double value) { setValue(m_values.backgroundZoom, value); }
    bool allowBackgroundPosition() const { return m_allowBackgroundPosition; }
    double renderSize() const { return PositionScale::kRenderSize; }
    /// The frame's full and shown sizes, once ready.
    const PositionScale& scale() const { return m_scale; }

Q_SIGNALS:
    void valuesChanged();

protected:
    LivePreview::Job previewJob() const override;

private:
    void setValue(double& field, double value);
    void prepared(std::optional<PositionPictures> pictures);

    PointD m_startPosition;
    PositionValues m_values;
    RectD m_cropRect;
    bool m_allowBackgroundPosition = false;
    Selected m_didSelectPosition;
    PositionScale m_scale;
    Image m_frame;
    std::optional<Image> m_background;
};

}  // namespace corvisto
