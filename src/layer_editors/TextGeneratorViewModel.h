// The text layer sheet's state: the layer being written and styled over the device picture,
// its live preview, reset to the values at opening, and the result handed to the document.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "layer_editors/SheetViewModel.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// One text layer under edit. The sheet works on its own copy of the layer; "checkmark" hands
/// it over (the editor stores it at the end of its list), closing otherwise keeps the edits of
/// a stored layer in place and forgets a new one. Main thread only.
class TextGeneratorViewModel : public corvisto::SheetViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY layerChanged)
    Q_PROPERTY(double xPosition READ xPosition WRITE setXPosition NOTIFY layerChanged)
    Q_PROPERTY(double yPosition READ yPosition WRITE setYPosition NOTIFY layerChanged)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY layerChanged)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY layerChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY layerChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY layerChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY layerChanged)
    Q_PROPERTY(bool hasBackground READ hasBackground WRITE setHasBackground NOTIFY layerChanged)
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY layerChanged)
    /// Whether the renderer finds the font; a text in a missing font draws nothing.
    Q_PROPERTY(bool fontInstalled READ fontInstalled NOTIFY layerChanged)
    /// The picture the text is placed on, until the first preview is there.
    Q_PROPERTY(QVariant background READ backgroundVariant NOTIFY pictureChanged)
    // Slider ends; the position ends follow the picture's size.
    Q_PROPERTY(double xPositionTo READ xPositionTo NOTIFY pictureChanged)
    Q_PROPERTY(double yPositionTo READ yPositionTo NOTIFY pictureChanged)
    Q_PROPERTY(double rotationFrom READ rotationFrom CONSTANT)
    Q_PROPERTY(double rotationTo READ rotationTo CONSTANT)
    Q_PROPERTY(double fontSizeFrom READ fontSizeFrom CONSTANT)
    Q_PROPERTY(double fontSizeTo READ fontSizeTo CONSTANT)
    Q_PROPERTY(double opacityFrom READ opacityFrom CONSTANT)
    Q_PROPERTY(double opacityTo READ opacityTo CONSTANT)

public:
    /// Receives the layer on "checkmark".
    using Generated = std::function<void(const TextLayer&)>;
    /// Receives the layer when the sheet closes without "checkmark".
    using Kept = std::function<void(const TextLayer&)>;

    explicit TextGeneratorViewModel(QObject* parent = nullptr);

    /// Starts editing `layer` over `picture` (null when the editor had none: the sheet then
    /// offers no controls). An unplaced layer moves to its starting position; the values a
    /// reset returns to are taken then.
    void start(const QImage& picture, TextLayer layer, Generated didGenerateText, Kept kept);

    /// Edits the text layer `layerId` of `document`, or a new one for "", over the editor's
    /// frame-only render with every step applied.
    Q_INVOKABLE void open(corvisto::MockupDocument* document, const QString& layerId);
    /// Every value back to what it was when the sheet opened; the preview follows.
    Q_INVOKABLE void reset();
    /// "checkmark": hands the layer over.
    Q_INVOKABLE void confirm();
    /// The sheet closes without "checkmark"; the edits are not undone.
    Q_INVOKABLE void dismiss();

    const TextLayer& layer() const { return m_layer; }

    QString text() const { return QString::fromStdString(m_layer.text); }
    void setText(const QString& text);
    double xPosition() const { return m_layer.xPosition; }
    void setXPosition(double value) { setValue(m_layer.xPosition, value); }
    double yPosition() const { return m_layer.yPosition; }
    void setYPosition(double value) { setValue(m_layer.yPosition, value); }
    double rotation() const { return m_layer.rotation; }
    void setRotation(double value) { setValue(m_layer.rotation, value); }
    QString fontName() const { return QString::fromStdString(m_layer.fontName); }
    void setFontName(const QString& name);
    double fontSize() const { return m_layer.fontSize; }
    void setFontSize(double value) { setValue(m_layer.fontSize, value); }
    QColor textColor() const;
    void setTextColor(const QColor& color);
    double opacity() const { return m_layer.opacity; }
    void setOpacity(double value) { setValue(m_layer.opacity, value); }
    bool hasBackground() const { return m_layer.hasBackground; }
    void setHasBackground(bool on);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    bool fontInstalled() const;
    QImage background() const { return m_picture; }
    QVariant backgroundVariant() const { return m_picture; }

    double xPositionTo() const;
    double yPositionTo() const;
    double rotationFrom() const;
    double rotationTo() const;
    double fontSizeFrom() const;
    double fontSizeTo() const;
    double opacityFrom() const;
    double opacityTo() const;

Q_SIGNALS:
    void layerChanged();
    /// The picture, and with it the position sliders' ends, changed. Told before the layer's
    /// place, so that a slider never clamps the place to its old end.
    void pictureChanged();

protected:
    LivePreview::Job previewJob() const override;

private:
    void setValue(double& field, double value);
    /// The layer changed: observers are told, and a preview follows unless the text is empty
    /// (then the last preview stays).
    void changed();
    void prepared(std::optional<Image> background);

    TextLayer m_layer;
    QImage m_picture;
    Image m_background;
    Generated m_didGenerateText;
    Kept m_kept;
    bool m_finished = false;
};

}  // namespace corvisto
