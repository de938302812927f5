// The gradient editor: values, preview and the result stored in the document.
#include "layer_editors/GradientViewModel.h"

#include <QPointer>
#include <utility>

#include "render/Gradient.h"
#include "ui_support/MockupDocument.h"
#include "ui_support/RasterImage.h"

namespace corvisto {
namespace {

QColor toQColor(const Rgba& c) {
    // Alpha is left out, so the colour comes out opaque.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

}  // namespace

GradientViewModel::GradientViewModel(QObject* parent) : SheetViewModel(parent) {}

void GradientViewModel::start(const GradientChoice& choice,
                              std::function<void(const GradientChoice&)> didSelectGradient) {
    // The choice is in place before the signals and becomeReady(), since the getters and
    // previewJob() read it. There is nothing to load, so the sheet becomes ready within this call.
    m_choice = choice;
    m_didSelectGradient = std::move(didSelectGradient);
    Q_EMIT color1Changed();
    Q_EMIT color2Changed();
    Q_EMIT gradientTypeChanged();
    becomeReady();
}

void GradientViewModel::open(MockupDocument* document) {
    const auto& configuration = document->configuration();
    QPointer<MockupDocument> guard(document);
    start(GradientChoice::fromColors(configuration.backgroundGradientColors,
                                     configuration.backgroundGradientType),
          [guard](const GradientChoice& choice) {
              // The document may be closed before the choice is confirmed; the guard is then null
              // and nothing is stored.
              if (guard) {
                  // Type and colours go in through a single edit, so the document is not left with
                  // the new type and the old colours between two edits.
                  guard->edit([&](MockupRenderConfiguration& edited) {
                      edited.backgroundGradientType = choice.type;
                      edited.backgroundGradientColors = choice.colors();
                  });
              }
          });
}

void GradientViewModel::confirm() {
    // Before start() there is no callback, and confirming does nothing.
    if (m_didSelectGradient) {
        m_didSelectGradient(m_choice);
    }
}

QColor GradientViewModel::color1() const {
    return toQColor(m_choice.color1);
}

void GradientViewModel::setColor1(const QColor& color) {
    setColor(m_choice.color1, color, &GradientViewModel::color1Changed);
}

QColor GradientViewModel::color2() const {
    return toQColor(m_choice.color2);
}

void GradientViewModel::setColor2(const QColor& color) {
    setColor(m_choice.color2, color, &GradientViewModel::color2Changed);
}

// Serves both colour setters: `field` is the member to write and `changed` the signal that belongs
// to it.
void GradientViewModel::setColor(Rgba& field, const QColor& color,
                                 void (GradientViewModel::*changed)()) {
    // A colour given in another model, such as HSV, is brought to RGB first. Alpha is fixed at 1,
    // so a colour that differs from the stored one only in alpha counts as unchanged.
    const QColor rgb = color.toRgb();
    const Rgba value{rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0};
    if (field == value) {
        return;
    }
    // Written before the signal, so that whoever reads the property in response gets the new
    // colour.
    field = value;
    Q_EMIT(this->*changed)();
    requestPreview();
}

void GradientViewModel::setGradientType(int type) {
    if (m_choice.type == type) {
        return;
    }
    m_choice.type = type;
    Q_EMIT gradientTypeChanged();
    requestPreview();
}

LivePreview::Job GradientViewModel::previewJob() const {
    // The job holds its own colours and type, so it needs nothing from the view model while it
    // runs and later edits do not reach it.
    return [colors = m_choice.colors(), type = m_choice.type]() -> std::optional<QImage> {
        const auto gradient =
            CVHelper::generateGradient(colors, type, kPreviewWidth, kPreviewHeight);
        return gradient ? toQImage(*gradient) : std::nullopt;
    };
}

}  // namespace corvisto
