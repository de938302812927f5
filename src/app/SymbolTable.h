// The symbol names the screens use, mapped to files of the bundled icon set.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace corvisto {

/// The resource path of a symbol's SVG file (":/icons/star.svg"), or nothing for a name the
/// table does not know.
std::optional<QString> symbolFile(const QString& symbolName);

/// Every symbol name of the table.
QStringList symbolNames();

}  // namespace corvisto
