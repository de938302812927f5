// The screen card list. Rows keep their place when only their content changes, so a card
// keeps its open menus and state across edits.
#include "editor/ScreenSlotModel.h"

namespace corvisto {

ScreenSlotModel::ScreenSlotModel(QObject* parent) : QAbstractListModel(parent) {}

void ScreenSlotModel::setSlots(std::vector<Slot> slots) {
    // A different number of slots resets the model, so views rebuild their cards. With equal
    // numbers, rows are compared by position: two slots that swap places are two changed rows, not
    // a move.
    if (slots.size() != m_slots.size()) {
        beginResetModel();
        m_slots = std::move(slots);
        endResetModel();
        return;
    }
    for (std::size_t row = 0; row < slots.size(); ++row) {
        Slot& current = m_slots[row];
        const Slot& next = slots[row];
        // Cache keys tell whether two images share the same data without comparing pixels; an
        // equal picture made separately counts as changed.
        if (current.layerId != next.layerId || current.title != next.title ||
            current.caption != next.caption || current.fillMode != next.fillMode ||
            current.thumbnail.cacheKey() != next.thumbnail.cacheKey()) {
            // Stored before the signal, because views answer it by reading data().
            current = next;
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

int ScreenSlotModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_slots.size());
}

QVariant ScreenSlotModel::data(const QModelIndex& index, int role) const {
    // Also turns away rows out of range and indexes of another model, so the subscript below stays
    // within the slots.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Slot& slot = m_slots[static_cast<std::size_t>(index.row())];
    switch (role) {
        case LayerIdRole:
            return slot.layerId;
        case TitleRole:
            return slot.title;
        case CaptionRole:
            return slot.caption;
        case FillModeRole:
            return static_cast<int>(slot.fillMode);
        case ThumbnailRole:
            return slot.thumbnail;
        default:
            return {};
    }
}

QHash<int, QByteArray> ScreenSlotModel::roleNames() const {
    // QML delegates reach the roles by these names, so renaming one means changing the delegates
    // too.
    return {{LayerIdRole, "layerId"},
            {TitleRole, "title"},
            {CaptionRole, "caption"},
            {FillModeRole, "fillMode"},
            {ThumbnailRole, "thumbnail"}};
}

}  // namespace corvisto
