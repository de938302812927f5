// Where a "Save" goes: the file a dialog's answer names, and replacing that file safely.
#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "common/Result.h"

namespace corvisto {

/// What the user is told when a dialog's answer names no local file.
inline constexpr const char* kNoSaveTargetMessage = "Choose a file on this computer.";

/// The local file a save dialog's answer names. Qt's own dialog answers with a plain absolute
/// path as often as with a file: URL; both are taken. `suffix` (without the dot) is added when
/// the name has none. Nothing for a relative path or a remote URL.
std::optional<std::filesystem::path> localSavePath(const QUrl& chosen, const QString& suffix = {});

/// Copies `source` to `target` through a temporary file beside it and a rename, making the
/// target's folder when missing. An old `target` stays whole until the copy is complete.
[[nodiscard]] Result<void> copyFileAtomically(const std::filesystem::path& source,
                                              const std::filesystem::path& target);

/// "The picture could not be saved: REASON." in words that say what to do next.
QString saveFailureMessage(const QString& what, const Error& error);

}  // namespace corvisto
