// The image adjustments sheet's state: five values over a working copy of the picture, a live
// preview, and the values handed back on "Apply".
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "common/Geometry.h"
#include "layer_editors/SheetViewModel.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// Brightness, contrast, saturation, blur and hue of one picture (the frame, a screen's
/// picture or the background picture). The preview works on a copy whose longer side is 700
/// pixels; inside the sheet `blur` is in pixels of that copy, and "Apply" gives it back in
/// pixels of the picture. Main thread only.
// The base named in full, so that QML's type registration finds it.
class EditImageViewModel : public corvisto::SheetViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY valuesChanged)
    Q_PROPERTY(double contrast READ contrast WRITE setContrast NOTIFY valuesChanged)
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation NOTIFY valuesChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY valuesChanged)
    Q_PROPERTY(double hue READ hue WRITE setHue NOTIFY valuesChanged)
    Q_PROPERTY(bool allowBlur READ allowBlur NOTIFY allowBlurChanged)

public:
    /// Whose picture the sheet adjusts.
    enum class Target { Frame, Screen, Background };
    Q_ENUM(Target)

    /// Makes the picture to edit; runs on a worker thread.
    using PictureLoader = std::function<std::optional<Image>()>;
    /// Receives the applied values.
    using Applied = std::function<void(const ImageAdjustments&)>;

    explicit EditImageViewModel(QObject* parent = nullptr);

    /// Starts editing the picture `load` makes, from the values of `start` (which is copied,
    /// never changed). The working copy is made off the main thread; the sheet is ready, and
    /// the first preview asked for, when it is there.
    void start(PictureLoader load, const ImageAdjustments& start, bool allowBlur,
               Applied didAdjustImage);

    /// The frame of `document` (flipped, moved, turned and cropped, not adjusted), from its
    /// frame adjustments, without blur; "Apply" stores the frame adjustments.
    Q_INVOKABLE void openFrame(corvisto::MockupDocument* document);
    /// The picture of screen `layerId`, from its adjustments, without blur; "Apply" stores
    /// them in that screen.
    Q_INVOKABLE void openScreen(corvisto::MockupDocument* document, const QString& layerId);
    /// The background picture, from its adjustments, with blur; "Apply" stores them.
    Q_INVOKABLE void openBackground(corvisto::MockupDocument* document);

    /// The five values back to the defaults of new adjustments; the preview follows.
    Q_INVOKABLE void reset();
    /// Hands result() to the callback given to start().
    Q_INVOKABLE void apply();
    /// The values as they stand, blur in pixels of the picture.
    ImageAdjustments result() const;

    double brightness() const { return m_values.brightness; }
    void setBrightness(double value) { setValue(m_values.brightness, value); }
    double contrast() const { return m_values.contrast; }
    void setContrast(double value) { setValue(m_values.contrast, value); }
    double saturation() const { return m_values.saturation; }
    void setSaturation(double value) { setValue(m_values.saturation, value); }
    double blur() const { return m_values.blur; }
    void setBlur(double value) { setValue(m_values.blur, value); }
    double hue() const { return m_values.hue; }
    void setHue(double value) { setValue(m_values.hue, value); }
    bool allowBlur() const { return m_allowBlur; }

    /// The picture's size and its working copy's, once ready.
    SizeD sourceSize() const { return m_sourceSize; }
    SizeD copySize() const { return m_copySize; }

Q_SIGNALS:
    void valuesChanged();
    void allowBlurChanged();

protected:
    LivePreview::Job previewJob() const override;

private:
    struct Prepared {
        SizeD sourceSize;
        Image copy;
    };

    void setValue(double& field, double value);
    void prepared(std::optional<Prepared> prepared);

    ImageAdjustments m_values;
    bool m_allowBlur = false;
    Applied m_didAdjustImage;
    SizeD m_sourceSize;
    SizeD m_copySize;
    Image m_copy;
};

}  // namespace corvisto
