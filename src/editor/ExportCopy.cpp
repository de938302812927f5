/*
 * Names and packages the copies of an export that leave the app. picturesFileBase() turns a title
 * into a base name, and freeFileName() then finds a name in the folder that is not in use.
 */
#include "editor/ExportCopy.h"

#include <QImage>
#include <QUrl>

namespace corvisto {

QString picturesFileBase(const QString& title, const QDateTime& when) {
    QString name = title;
    for (QChar& character : name) {
        if (character == u'/' || character.category() == QChar::Other_Control) {
            character = u' ';
        }
    }
    // Trims the ends and joins runs of spaces, so "Desk / Lamp" becomes "Desk Lamp" and a title of
    // slashes alone becomes empty.
    name = name.simplified();
    if (name.isEmpty()) {
        name = QStringLiteral("Mockup");
    }
    // Dots, not colons, in the time: names with colons trouble other systems' file managers.
    return name + u' ' + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

std::filesystem::path freeFileName(const std::filesystem::path& folder, const QString& base,
                                   const QString& suffix) {
    std::filesystem::path file = folder / (base + u'.' + suffix).toStdString();
    // symlink_status looks at a link itself, so a link whose target is gone still counts as a
    // taken name.
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(file)); ++number) {
        file = folder / QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(suffix).toStdString();
    }
    return file;
}

std::unique_ptr<QMimeData> exportDragData(const QString& file) {
    // Loading the file both checks that it is a picture and supplies the image data.
    const QImage picture(file);
    if (picture.isNull()) {
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(file)});
    data->setImageData(picture);
    return data;
}

}  // namespace corvisto
