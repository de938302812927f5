// The "Mockup" section's fields: flip, glare, shadow, reflection and the background fill.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>

#include "ui_support/MockupDocument.h"

namespace corvisto {

/// The configuration fields the "Mockup" section binds to, over the editor's document; each
/// write is an edit, so a preview follows. Main thread only.
class MockupSectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    /// The mockup has a "GLARE" layer, a "SHADOW" layer, a reflection line.
    Q_PROPERTY(bool hasGlareLayer READ hasGlareLayer CONSTANT)
    Q_PROPERTY(bool hasShadowLayer READ hasShadowLayer CONSTANT)
    Q_PROPERTY(bool hasReflection READ hasReflection CONSTANT)
    Q_PROPERTY(bool flip READ flip WRITE setFlip NOTIFY configurationChanged)
    Q_PROPERTY(bool glare READ glare WRITE setGlare NOTIFY configurationChanged)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow NOTIFY configurationChanged)
    Q_PROPERTY(int reflectionHeight READ reflectionHeight WRITE setReflectionHeight NOTIFY
                   configurationChanged)
    /// What fills a transparent mockup's background; stored as its name ("Image").
    Q_PROPERTY(corvisto::MockupSectionViewModel::BackgroundKind backgroundKind READ backgroundKind
                   WRITE setBackgroundKind NOTIFY configurationChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   configurationChanged)

public:
    /// In the order the Background Fill menu lists them.
    enum class BackgroundKind { None, Color, Gradient, Image };
    Q_ENUM(BackgroundKind)

    explicit MockupSectionViewModel(MockupDocument* document, QObject* parent = nullptr);

    bool hasGlareLayer() const;
    bool hasShadowLayer() const;
    bool hasReflection() const { return m_document->mockup().reflectionPosition > 0; }
    bool flip() const { return m_document->configuration().flip; }
    void setFlip(bool flip);
    bool glare() const { return m_document->configuration().glare; }
    void setGlare(bool glare);
    bool shadow() const { return m_document->configuration().shadow; }
    void setShadow(bool shadow);
    int reflectionHeight() const { return m_document->configuration().reflectionHeight; }
    void setReflectionHeight(int height);
    BackgroundKind backgroundKind() const;
    void setBackgroundKind(BackgroundKind kind);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

Q_SIGNALS:
    void configurationChanged();

private:
    /// Edits `field` to `value`, unless it already holds it.
    template <typename Field, typename Value>
    void editField(Field MockupRenderConfiguration::*field, const Value& value);

    MockupDocument* m_document;
};

}  // namespace corvisto
