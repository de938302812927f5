// Compositions on disk: the editor's configuration saved as a file with its pictures beside
// it, opened again, or restored from a recovery copy.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QUrl>
#include <filesystem>

#include "ui_support/MockupDocument.h"

namespace corvisto {

/// Saves and opens the compositions of one document. Main thread only.
class CompositionFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    /// The mockup's name in the Pictures folder: Qt's save dialog keeps its button disabled
    /// until a file is chosen, so it starts with one.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile CONSTANT)

public:
    explicit CompositionFiles(MockupDocument* document, QObject* parent = nullptr);

    QUrl suggestedFile() const;
    /// Saves the composition with its pictures beside it (a file: URL or a plain path; ".json"
    /// is added to a name without a suffix); whether it worked (else `refused` says why).
    Q_INVOKABLE bool save(const QUrl& file);
    /// Opens a saved composition in place of the current one.
    Q_INVOKABLE bool open(const QUrl& file);
    /// Opens a recovery copy in place of the current composition; the work stays unsaved.
    bool restore(const std::filesystem::path& file);

Q_SIGNALS:
    /// The document now matches a file (`unsaved` false), or holds restored work that matches
    /// none (true).
    void unsavedChanged(bool unsaved);
    /// Why a save or an open failed, for the user.
    void refused(const QString& message);

private:
    MockupDocument* m_document;
};

}  // namespace corvisto
