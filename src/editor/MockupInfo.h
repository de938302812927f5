// The editor's info panel: what the catalogue says about the mockup, and its frame's size.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QSize>
#include <QString>

#include "ui_support/MockupDocument.h"

namespace corvisto {

/// Main thread only; the frame's size is known once the mockup's files are loaded.
class MockupInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QString authorName READ authorName CONSTANT)
    Q_PROPERTY(QString authorUrl READ authorUrl CONSTANT)
    Q_PROPERTY(int screenCount READ screenCount CONSTANT)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)

public:
    explicit MockupInfo(MockupDocument* document, QObject* parent = nullptr);

    /// The catalogue category in lower case, "tablet" for "iPad".
    QString category() const;
    QString authorName() const;
    /// The author's page when it is a web or mail link; empty otherwise.
    QString authorUrl() const;
    /// Opens authorUrl() with the desktop's handler.
    Q_INVOKABLE void openAuthorPage() const;
    int screenCount() const;
    QSize frameSize() const { return m_document->frameSize(); }

Q_SIGNALS:
    void frameSizeChanged();

private:
    MockupDocument* m_document;
};

}  // namespace corvisto
