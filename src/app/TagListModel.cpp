// Rows of the chip bar.
#include "app/TagListModel.h"

namespace corvisto {

TagListModel::TagListModel(QObject* parent) : QAbstractListModel(parent) {}

int TagListModel::rowCount(const QModelIndex& parent) const {
    // Chips have no children. A valid parent therefore has zero rows, as Qt expects of a flat
    // list.
    return parent.isValid() ? 0 : static_cast<int>(m_tags.size());
}

QVariant TagListModel::data(const QModelIndex& index, int role) const {
    // Also rejects a row past the end, so the subscript below stays within m_tags.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Tag& tag = m_tags[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return QString::fromStdString(tag.title);
        case TagIdRole:
            return QString::fromStdString(tag.id);
        default:
            return {};
    }
}

QHash<int, QByteArray> TagListModel::roleNames() const {
    return {{TitleRole, "title"}, {TagIdRole, "tagId"}};
}

void TagListModel::setTags(std::vector<Tag> tags) {
    // The sizes are compared first because std::equal reads as many elements from m_tags as the
    // new list has.
    if (tags.size() == m_tags.size() &&
        std::equal(tags.begin(), tags.end(), m_tags.begin(),
                   [](const Tag& a, const Tag& b) { return a.id == b.id && a.title == b.title; })) {
        return;
    }
    // Taken before the move replaces the old list. Swapping three chips for three others resets
    // the rows without emitting countChanged.
    const bool countChanges = tags.size() != m_tags.size();
    beginResetModel();
    m_tags = std::move(tags);
    endResetModel();
    if (countChanges) {
        Q_EMIT countChanged();
    }
}

}  // namespace corvisto
