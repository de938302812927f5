// Saving never removes the file it replaces first: a failed copy leaves the old file in place.
#include "editor/SaveTarget.h"

#include <QFileInfo>

#include "common/ReadFile.h"
#include "platform/AtomicFile.h"

namespace corvisto {

std::optional<std::filesystem::path> localSavePath(const QUrl& chosen, const QString& suffix) {
    QString path;
    if (chosen.isLocalFile()) {
        path = chosen.toLocalFile();
    } else if (chosen.scheme().isEmpty() && chosen.path().startsWith('/')) {
        path = QUrl::fromUserInput(chosen.path()).toLocalFile();
    }
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute() || file.fileName().isEmpty()) {
        return std::nullopt;
    }
    if (!suffix.isEmpty() && file.suffix().isEmpty()) {
        path += '.' + suffix;
    }
    return std::filesystem::path(path.toStdString());
}

Result<void> copyFileAtomically(const std::filesystem::path& source,
                                const std::filesystem::path& target) {
    const auto bytes = readFileContents(source);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    // A file the user named: readable as other files they make, not private like the cache.
    return writeOutputFile(target, *bytes);
}

QString saveFailureMessage(const QString& what, const Error& error) {
    return QStringLiteral("%1 could not be saved (%2). Choose another folder or name.")
        .arg(what, QString::fromStdString(error.message));
}

}  // namespace corvisto
