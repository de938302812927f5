// Rows of the browser's grid and list.
#include "app/MockupListModel.h"

#include <QVariantList>
#include <algorithm>

#include "app/ThumbnailImageProvider.h"
#include "catalogue/Browsing.h"
#include "catalogue/ColorString.h"
#include "layer_editors/ColorConversion.h"

namespace corvisto {
namespace {

// Read by the catalogue's own colour rule, so " #FF0000" and "FF0000" are red, as rendered.
QVariantList toColorList(const std::vector<std::string>& texts) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
        list.append(toQColor(parseColorString(text)));
    }
    return list;
}

}  // namespace

MockupListModel::MockupListModel(QObject* parent) : QAbstractListModel(parent) {}

// Also the getter of the count property, which uses the default, invalid parent and so gets the
// number of rows.
int MockupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_mockups.size());
}

QVariant MockupListModel::data(const QModelIndex& index, int role) const {
    // Past this check the row is within m_mockups, so the subscript below needs no test of its
    // own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Mockup& mockup = m_mockups[static_cast<std::size_t>(index.row())];
    switch (role) {
        case MockupIdRole:
            return QString::fromStdString(mockup.id);
        case Qt::DisplayRole:
        case TitleRole:
            return QString::fromStdString(mockup.title);
        case ThumbnailSourceRole:
            return ThumbnailImageProvider::sourceFor(QString::fromStdString(mockup.thumbnail.url));
        case GridSwatchesRole:
            return toColorList(swatchColors(mockup, SwatchPlacement::Grid));
        case ListSwatchesRole:
            return toColorList(swatchColors(mockup, SwatchPlacement::List));
        case IsFavoriteRole:
            // Worked out on each request and not stored in the row, so it follows m_favorites.
            return isFavorite(mockup);
        default:
            return {};
    }
}

QHash<int, QByteArray> MockupListModel::roleNames() const {
    return {{MockupIdRole, "mockupId"},
            {TitleRole, "title"},
            {ThumbnailSourceRole, "thumbnailSource"},
            {GridSwatchesRole, "gridSwatches"},
            {ListSwatchesRole, "listSwatches"},
            {IsFavoriteRole, "isFavorite"}};
}

// Replaces all rows in one model reset, so attached views drop their old indexes; m_favorites
// stays, and the new rows take their state from it.
void MockupListModel::setMockups(std::vector<Mockup> mockups) {
    // Compared before the move, as afterwards the old size is gone.
    const bool countChanges = mockups.size() != m_mockups.size();
    beginResetModel();
    m_mockups = std::move(mockups);
    endResetModel();
    if (countChanges) {
        Q_EMIT countChanged();
    }
}

// Reports only the rows that differ and avoids a reset. With rows a, b, c and favourites going
// from {a, b} to {b, c}, rows 0 and 2 are reported and row 1 is not.
void MockupListModel::setFavorites(std::vector<std::string> favorites) {
    // The old answers must be taken before m_favorites is replaced, because isFavorite() reads
    // that member.
    std::vector<bool> before;
    before.reserve(m_mockups.size());
    for (const Mockup& mockup : m_mockups) {
        before.push_back(isFavorite(mockup));
    }
    m_favorites = std::move(favorites);
    for (std::size_t row = 0; row < m_mockups.size(); ++row) {
        if (before[row] != isFavorite(m_mockups[row])) {
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed, {IsFavoriteRole});
        }
    }
}

// A linear search by id, made twice per row in setFavorites(), so the cost there grows with rows
// times favourites.
bool MockupListModel::isFavorite(const Mockup& mockup) const {
    return std::find(m_favorites.begin(), m_favorites.end(), mockup.id) != m_favorites.end();
}

}  // namespace corvisto
