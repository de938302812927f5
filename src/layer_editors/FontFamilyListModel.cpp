/*
 * Offers QML a searchable list of the font families that both Qt and the renderer's lookup know.
 * drawableFamilies() builds the full list, installedFamilies() keeps it for the process, and each
 * model holds its own filtered rows. Row numbers refer to those filtered rows, so they can change
 * with the filter.
 */
#include "layer_editors/FontFamilyListModel.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include "render/FontLookup.h"

namespace corvisto {
namespace {

QStringList drawableFamilies() {
    // Qt tells families of several foundries apart as "Family [Foundry]"; the renderer knows
    // the family name only.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList families;
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        // With the foundry removed, "Name [A]" and "Name [B]" both become "Name"; the second is
        // dropped here, before another font lookup.
        if (!families.contains(family) && findFont(family.toStdString())) {
            families.append(family);
        }
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

}  // namespace

FontFamilyListModel::FontFamilyListModel(QObject* parent)
    : QAbstractListModel(parent), m_rows(installedFamilies()) {}

const QStringList& FontFamilyListModel::installedFamilies() {
    // Built on the first call, so fonts installed later do not appear until the process restarts.
    static const QStringList families = drawableFamilies();
    return families;
}

void FontFamilyListModel::setFilter(const QString& filter) {
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    const int before = static_cast<int>(m_rows.size());
    // The rows change only between the begin and end calls, which tell attached views to discard
    // their old indexes.
    beginResetModel();
    m_rows.clear();
    // Only the search text is trimmed; m_filter keeps what was typed. A blank filter becomes
    // empty, which every name contains, so all families return.
    const QString needle = filter.trimmed();
    for (const QString& family : installedFamilies()) {
        if (family.contains(needle, Qt::CaseInsensitive)) {
            m_rows.append(family);
        }
    }
    endResetModel();
    Q_EMIT filterChanged();
    if (m_rows.size() != before) {
        Q_EMIT countChanged();
    }
}

int FontFamilyListModel::indexOf(const QString& family) const {
    // The match is exact and case-sensitive, unlike the filter.
    return static_cast<int>(m_rows.indexOf(family));
}

int FontFamilyListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FontFamilyListModel::data(const QModelIndex& index, int role) const {
    // Also turns away rows out of range, so the at() below stays within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role == FamilyRole || role == Qt::DisplayRole) {
        return m_rows.at(index.row());
    }
    return {};
}

QHash<int, QByteArray> FontFamilyListModel::roleNames() const {
    return {{FamilyRole, "family"}};
}

}  // namespace corvisto
