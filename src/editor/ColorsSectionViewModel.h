// The "Colors" section: the mockup's colour variations and the one the configuration shows.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <memory>

#include "editor/ColorSwatchModel.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

class ImageCache;

/// The colour variation of the editor's document. Main thread only.
class ColorsSectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    Q_PROPERTY(corvisto::ColorSwatchModel* swatches READ swatches CONSTANT)
    /// The chosen colour variation's `color`; empty for the frame's own picture. Choosing one
    /// is an edit.
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)

public:
    /// The variations of `document`'s mockup, whose thumbnails are in `images`.
    ColorsSectionViewModel(MockupDocument* document, std::shared_ptr<ImageCache> images,
                           QObject* parent = nullptr);

    ColorSwatchModel* swatches() const { return m_swatches; }
    QString color() const;
    void setColor(const QString& color);
    /// Shows the first variation, as a change that is not the user's edit.
    void selectFirst();
    /// Shows the variations' thumbnails, once they are stored.
    void refresh();

Q_SIGNALS:
    void colorChanged();

private:
    MockupDocument* m_document;
    std::shared_ptr<ImageCache> m_images;
    ColorSwatchModel* m_swatches;
};

}  // namespace corvisto
