// The gradient editor's state: two opaque colours, the gradient's shape and its preview.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <functional>

#include "editing/GradientChoice.h"
#include "layer_editors/SheetViewModel.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// Edits the background gradient: `color1`, `color2` and `gradientType` (1 top to bottom, 2
/// left to right, 3 radial), previewed at 1200 × 800 pixels. Main thread only.
// The base named in full, so that QML's type registration finds it.
class GradientViewModel : public corvisto::SheetViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color1 READ color1 WRITE setColor1 NOTIFY color1Changed)
    Q_PROPERTY(QColor color2 READ color2 WRITE setColor2 NOTIFY color2Changed)
    Q_PROPERTY(int gradientType READ gradientType WRITE setGradientType NOTIFY gradientTypeChanged)

public:
    /// The preview's size in pixels.
    static constexpr int kPreviewWidth = 1200;
    static constexpr int kPreviewHeight = 800;

    explicit GradientViewModel(QObject* parent = nullptr);

    /// Starts from `choice`; `didSelectGradient` receives the values on confirmation.
    void start(const GradientChoice& choice,
               std::function<void(const GradientChoice&)> didSelectGradient);
    /// Starts from the editor's gradient; confirming stores exactly the two colours and the
    /// type in it.
    Q_INVOKABLE void open(corvisto::MockupDocument* document);
    /// Hands the values to the callback given to start().
    Q_INVOKABLE void confirm();

    const GradientChoice& choice() const { return m_choice; }
    QColor color1() const;
    /// Colours are opaque: an alpha given here is dropped.
    void setColor1(const QColor& color);
    QColor color2() const;
    void setColor2(const QColor& color);
    int gradientType() const { return m_choice.type; }
    void setGradientType(int type);

Q_SIGNALS:
    void color1Changed();
    void color2Changed();
    void gradientTypeChanged();

protected:
    LivePreview::Job previewJob() const override;

private:
    void setColor(Rgba& field, const QColor& color, void (GradientViewModel::*changed)());

    GradientChoice m_choice;
    std::function<void(const GradientChoice&)> m_didSelectGradient;
};

}  // namespace corvisto
