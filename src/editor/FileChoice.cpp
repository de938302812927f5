#include "editor/FileChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "editor/SaveTarget.h"

namespace corvisto {

QUrl FileChoice::saveTarget(const QUrl& chosen, const QString& suffix) {
    const auto path = localSavePath(chosen, suffix);
    return path ? QUrl::fromLocalFile(QString::fromStdString(path->string())) : QUrl();
}

bool FileChoice::exists(const QUrl& file) {
    return file.isLocalFile() && QFileInfo::exists(file.toLocalFile());
}

QUrl FileChoice::picturesFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A dialog opened on a missing folder shows nothing to choose from.
    QDir().mkpath(folder);
    return QUrl::fromLocalFile(folder);
}

}  // namespace corvisto
