// The logo layer sheet's state: the logo picture (picked, dropped or pasted), its opacity,
// size and position over the device picture, the live preview and the result.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

#include "layer_editors/LogoPicture.h"
#include "layer_editors/SheetViewModel.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// One logo layer under edit. Like the text sheet it works on a copy: "checkmark" hands it
/// over, closing otherwise keeps the edits of a stored layer in place and forgets a new one.
/// A new picture replaces the logo only when it decodes; otherwise the layer keeps its picture
/// and `message` says why. Main thread only.
class LogoEditorViewModel : public corvisto::SheetViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double xPosition READ xPosition WRITE setXPosition NOTIFY layerChanged)
    Q_PROPERTY(double yPosition READ yPosition WRITE setYPosition NOTIFY layerChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY layerChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY layerChanged)
    /// The logo as the row shows it; null while there is none.
    Q_PROPERTY(QVariant logoThumbnail READ logoThumbnailVariant NOTIFY logoChanged)
    /// "640x480 px"; empty while there is no logo.
    Q_PROPERTY(QString logoCaption READ logoCaption NOTIFY logoChanged)
    /// Why the last picture was refused; empty after one was taken.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// A picked picture is being read.
    Q_PROPERTY(bool isReadingLogo READ isReadingLogo NOTIFY isReadingLogoChanged)
    /// The picture the logo is placed on, until the first preview is there.
    Q_PROPERTY(QVariant background READ backgroundVariant NOTIFY pictureChanged)
    Q_PROPERTY(double xPositionTo READ xPositionTo NOTIFY pictureChanged)
    Q_PROPERTY(double yPositionTo READ yPositionTo NOTIFY pictureChanged)
    Q_PROPERTY(double opacityFrom READ opacityFrom CONSTANT)
    Q_PROPERTY(double opacityTo READ opacityTo CONSTANT)
    Q_PROPERTY(double scaleFrom READ scaleFrom CONSTANT)
    Q_PROPERTY(double scaleTo READ scaleTo CONSTANT)

public:
    /// Receives the layer on "checkmark".
    using Added = std::function<void(const LogoLayer&)>;
    /// Receives the layer when the sheet closes without "checkmark".
    using Kept = std::function<void(const LogoLayer&)>;

    /// The text shown when a picture is refused.
    static const QString kRefusedMessage;

    explicit LogoEditorViewModel(QObject* parent = nullptr);

    /// Starts editing `layer` over `picture` (null: no controls). An unplaced layer moves to
    /// its starting position.
    void start(const QImage& picture, LogoLayer layer, Added didAddLogo, Kept kept);

    /// Edits the logo layer `layerId` of `document`, or a new one showing the bundled logo for
    /// "", over the editor's frame-only render with every step applied.
    Q_INVOKABLE void open(corvisto::MockupDocument* document, const QString& layerId);
    /// A picture file (picked or dropped); read and checked off the main thread.
    Q_INVOKABLE void pickFile(const QUrl& file);
    /// Encoded picture bytes (pasted or dropped data).
    Q_INVOKABLE void pickBytes(const QByteArray& bytes);
    /// The clipboard's picture, or its first picture file.
    Q_INVOKABLE void paste();
    /// "checkmark": hands the layer over.
    Q_INVOKABLE void confirm();
    /// The sheet closes without "checkmark"; the edits are not undone.
    Q_INVOKABLE void dismiss();

    const LogoLayer& layer() const { return m_layer; }

    double xPosition() const { return m_layer.xPosition; }
    void setXPosition(double value) { setValue(m_layer.xPosition, value); }
    double yPosition() const { return m_layer.yPosition; }
    void setYPosition(double value) { setValue(m_layer.yPosition, value); }
    double scale() const { return m_layer.scale; }
    void setScale(double value) { setValue(m_layer.scale, value); }
    double opacity() const { return m_layer.opacity; }
    void setOpacity(double value) { setValue(m_layer.opacity, value); }
    QImage logoThumbnail() const { return m_logo ? m_logo->thumbnail : QImage(); }
    QVariant logoThumbnailVariant() const { return logoThumbnail(); }
    QString logoCaption() const;
    QString message() const { return m_message; }
    bool isReadingLogo() const { return m_readingLogo; }
    QImage background() const { return m_picture; }
    QVariant backgroundVariant() const { return m_picture; }

    double xPositionTo() const;
    double yPositionTo() const;
    double opacityFrom() const;
    double opacityTo() const;
    double scaleFrom() const;
    double scaleTo() const;

Q_SIGNALS:
    void layerChanged();
    /// The picture, and with it the position sliders' ends, changed. Told before the layer's
    /// place, so that a slider never clamps the place to its old end.
    void pictureChanged();
    void logoChanged();
    void messageChanged();
    void isReadingLogoChanged();

protected:
    LivePreview::Job previewJob() const override;

private:
    struct Picked {
        SharedBytes bytes;
        std::optional<LogoPicture> picture;
        int serial = 0;
    };
    struct Prepared {
        std::optional<Image> background;
        std::optional<LogoPicture> logo;
    };

    void setValue(double& field, double value);
    /// Reads `load`'s bytes off the main thread and takes them when they decode.
    void pick(std::function<SharedBytes()> load);
    void picked(Picked result);
    void prepared(Prepared prepared);
    void setMessage(const QString& message);
    void setReadingLogo(bool reading);

    LogoLayer m_layer{nullptr};
    std::optional<LogoPicture> m_logo;
    QImage m_picture;
    Image m_background;
    QString m_message;
    Added m_didAddLogo;
    Kept m_kept;
    // Only the newest pick counts when several are read at once.
    int m_pickSerial = 0;
    bool m_readingLogo = false;
    bool m_finished = false;
};

}  // namespace corvisto
