// The swatch list.
#include "editor/ColorSwatchModel.h"

namespace corvisto {

ColorSwatchModel::ColorSwatchModel(QObject* parent) : QAbstractListModel(parent) {}

void ColorSwatchModel::setSwatches(std::vector<Swatch> swatches) {
    // The list is swapped between the two reset calls so that attached views drop their old rows
    // and read the new count and contents together.
    beginResetModel();
    m_swatches = std::move(swatches);
    endResetModel();
}

void ColorSwatchModel::setSelectedColor(const QString& color) {
    if (color == m_selected) {
        return;
    }
    m_selected = color;
    // An empty list has no last row to name in the signal. Otherwise the whole range is reported,
    // because the rows that lose and gain the mark are not looked up.
    if (!m_swatches.empty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    }
}

// The list is flat: a valid parent is itself a row, and rows have no children.
int ColorSwatchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_swatches.size());
}

QVariant ColorSwatchModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Swatch& swatch = m_swatches[static_cast<std::size_t>(index.row())];
    switch (role) {
        case ColorRole:
            return swatch.color;
        case ThumbnailRole:
            return swatch.thumbnail;
        case SelectedRole:
            // Compared on each read, so a new selection needs no change to the stored swatches.
            return swatch.color == m_selected;
        default:
            return {};
    }
}

QHash<int, QByteArray> ColorSwatchModel::roleNames() const {
    return {{ColorRole, "colorName"}, {ThumbnailRole, "thumbnail"}, {SelectedRole, "selected"}};
}

}  // namespace corvisto
