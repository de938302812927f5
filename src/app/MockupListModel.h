// The mockups the browser lists, as a list model for the grid and the list.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"

namespace corvisto {

/// One row per listed mockup, in order. Main thread only.
class MockupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browser")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        MockupIdRole = Qt::UserRole + 1,  ///< text: the mockup's id
        TitleRole,                        ///< text
        ThumbnailSourceRole,              ///< text: the image source that loads the thumbnail
        GridSwatchesRole,                 ///< list of colours (QColor) for the grid
        ListSwatchesRole,                 ///< list of colours (QColor) for the list
        IsFavoriteRole,                   ///< flag
    };
    Q_ENUM(Role)

    explicit MockupListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Mockup>& mockups() const { return m_mockups; }
    void setMockups(std::vector<Mockup> mockups);
    /// Favourite ids; rows whose favourite state changes are reported as changed.
    void setFavorites(std::vector<std::string> favorites);

Q_SIGNALS:
    void countChanged();

private:
    bool isFavorite(const Mockup& mockup) const;

    std::vector<Mockup> m_mockups;
    std::vector<std::string> m_favorites;
};

}  // namespace corvisto
