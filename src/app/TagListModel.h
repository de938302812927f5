// The sub-category chips of the current category, as a list model.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <vector>

#include "catalogue/Browsing.h"

namespace corvisto {

/// One row per chip, in display order. Main thread only.
class TagListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browser")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,  ///< text shown on the chip
        TagIdRole,                     ///< text compared with the chosen sub-category
    };
    Q_ENUM(Role)

    explicit TagListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Tag>& tags() const { return m_tags; }
    void setTags(std::vector<Tag> tags);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<Tag> m_tags;
};

}  // namespace corvisto
