// What the QML file dialogs need to know about the file the user chose.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QUrl>

namespace corvisto {

/// The save dialogs' questions about a chosen file. Stateless; main thread.
class FileChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The file: URL of the file a save dialog's answer names (a file: URL or a plain path),
    /// with `suffix` added when the name has none; empty when it names no local file.
    Q_INVOKABLE static QUrl saveTarget(const QUrl& chosen, const QString& suffix);
    /// Whether something already has the name of the local file `file`.
    Q_INVOKABLE static bool exists(const QUrl& file);
    /// The user's Pictures folder, made when missing, where the dialogs start.
    Q_INVOKABLE static QUrl picturesFolder();
};

}  // namespace corvisto
