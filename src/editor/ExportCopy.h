// Copies of an export the user keeps: the name a one-click save to Pictures gives it, and the
// data a drag out of the share panel carries.
#pragma once

#include <QDateTime>
#include <QMimeData>
#include <QString>
#include <filesystem>
#include <memory>

namespace corvisto {

/// "TITLE YYYY-MM-DD HH.MM.SS": the mockup's title with spaces for the characters a file name
/// cannot hold ('/' and controls), "Mockup" when nothing is left, and the local time of `when`.
QString picturesFileBase(const QString& title, const QDateTime& when);

/// "BASE.SUFFIX" in `folder`, or "BASE 2.SUFFIX", "BASE 3.SUFFIX"... when that name is taken.
std::filesystem::path freeFileName(const std::filesystem::path& folder, const QString& base,
                                   const QString& suffix);

/// What dragging the export `file` out of the app hands over: its file: URL (file managers,
/// browsers, mail) and its picture (image editors, chats). Null when `file` is not a picture.
std::unique_ptr<QMimeData> exportDragData(const QString& file);

}  // namespace corvisto
