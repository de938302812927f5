/*
 * Lets one launch claim a lock file and listen on a local socket, and lets later launches pass it
 * their file paths. The constructor checks the folder, takes the lock and only then replaces the
 * socket, so a non-null m_server marks the launch that won. A launch that lost calls handOff(),
 * which blocks while it connects, writes a JSON array on one line and waits for kTaken. In the
 * winner, receive() runs from the event loop, answers that line and emits filesReceived. Both
 * sides must agree on the newline that ends each message.
 */
#include "app/AppInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <iostream>

namespace corvisto {
namespace {

constexpr int kHandOffTimeoutMs = 5000;
// With up to 100 ms of waiting and 100 ms of sleep per attempt, 20 attempts give a starting app
// about 4 seconds at most.
constexpr int kConnectAttempts = 20;
constexpr int kConnectRetryMs = 100;
// A hand-off is a few paths; anything longer is not one of ours.
constexpr qint64 kMaxMessageBytes = 1 << 20;
constexpr char kTaken[] = "taken\n";

QString runtimeFolder() {
    // Qt checks that its runtime folder is the user's own and private (0700).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base.isEmpty() ? QString() : base + "/corvisto";
}

/// Creates `folder` as the user's private folder, or checks that it already is one.
bool makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat info {};
    // The result of mkdir is not needed, as this check decides for new and existing folders alike.
    // lstat does not follow a symbolic link, so a link in the folder's place is refused. Mode 0700
    // passes; 0750 leaves 050 under the mask and fails.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString socketPath(const QString& folder) {
    return folder + "/app.socket";
}

}  // namespace

AppInstance::AppInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? runtimeFolder() : folder) {
    if (m_folder.isEmpty() || !makePrivateFolder(m_folder)) {
        std::cerr << "no private runtime folder: this window runs on its own\n";
        // An empty folder makes handOff() return at once, without trying to connect.
        m_folder.clear();
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_folder + "/app.lock");
    // A lock left by a crashed app names a dead process and is taken over.
    if (!m_lock->tryLock(0)) {
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crash would make listen() fail. Removing it is only right while
    // holding the lock, since otherwise it could belong to the running app.
    QLocalServer::removeServer(socketPath(m_folder));
    if (!m_server->listen(socketPath(m_folder))) {
        std::cerr << "cannot listen for other launches: " << m_server->errorString().toStdString()
                  << '\n';
        delete m_server;
        // isPrimary() tests this pointer, so it must be null once listening has failed.
        m_server = nullptr;
        m_lock->unlock();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &AppInstance::receive);
}

AppInstance::~AppInstance() {
    if (m_server) {
        m_server->close();
    }
}

bool AppInstance::handOff(const QStringList& files) const {
    if (m_folder.isEmpty() || isPrimary()) {
        return false;
    }
    QLocalSocket socket;
    // The running app may have taken the lock but not be listening yet.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        socket.connectToServer(socketPath(m_folder));
        if (socket.waitForConnected(kConnectRetryMs)) {
            break;
        }
        QThread::msleep(kConnectRetryMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState) {
        return false;
    }
    socket.write(QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact) +
                 '\n');
    if (!socket.waitForBytesWritten(kHandOffTimeoutMs)) {
        return false;
    }
    // The answer may arrive in pieces; the timeout applies to each wait, not to the whole loop.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kHandOffTimeoutMs)) {
            return false;
        }
    }
    // readLine() keeps the newline, which is why kTaken includes one.
    return socket.readLine() == kTaken;
}

void AppInstance::receive() {
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // An incomplete line stays in the socket's buffer until the next readyRead.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessageBytes) {
                    socket->abort();
                }
                return;
            }
            const QJsonDocument message = QJsonDocument::fromJson(socket->readLine());
            if (!message.isArray()) {
                socket->abort();
                return;
            }
            QStringList files;
            for (const auto& file : message.array()) {
                if (file.isString()) {
                    files.append(file.toString());
                }
            }
            // Answered before the signal is emitted, so the other launch does not wait while this
            // window opens the files.
            socket->write(kTaken);
            socket->flush();
            Q_EMIT filesReceived(files);
        });
    }
}

}  // namespace corvisto
