// One running app per user: the first launch listens on a private local socket, and a later
// launch hands its files to it instead of opening a second window.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace corvisto {

/// The claim of one launch on being the user's running app. The lock and the socket live in a
/// folder only the user can enter ($XDG_RUNTIME_DIR/corvisto, else Qt's private runtime
/// folder), so no other user can hand files in or listen in our place. Main thread only.
class AppInstance : public QObject {
    Q_OBJECT

public:
    /// Claims the running-app place in `folder` (empty: the user's runtime folder).
    explicit AppInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~AppInstance() override;

    /// Whether this launch holds the place; false when another app runs, or when the folder
    /// cannot be made private (then this launch runs on its own).
    bool isPrimary() const { return m_server != nullptr; }

    /// Sends absolute file paths to the running app and waits until it has taken them; false
    /// when no running app took them within a few seconds.
    bool handOff(const QStringList& files) const;

    /// The folder holding the lock and the socket; empty when no private one could be had.
    const QString& folder() const { return m_folder; }

Q_SIGNALS:
    /// Another launch handed over these files (absolute paths); an empty list is a plain
    /// launch, which asks the window to come forward.
    void filesReceived(const QStringList& files);

private:
    void receive();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace corvisto
