// The colour variations of a mockup as a list for the colour swatches.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QImage>
#include <QString>
#include <vector>

namespace corvisto {

/// One row per colour variation, in catalogue order.
class ColorSwatchModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")

public:
    enum Role {
        ColorRole = Qt::UserRole + 1,  ///< QString: the variation's `color`
        ThumbnailRole,                 ///< QImage: its thumbnail; null until made
        SelectedRole,                  ///< bool: it is the configuration's colour
    };

    struct Swatch {
        QString color;
        QImage thumbnail;
    };

    explicit ColorSwatchModel(QObject* parent = nullptr);

    void setSwatches(std::vector<Swatch> swatches);
    void setSelectedColor(const QString& color);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Swatch> m_swatches;
    QString m_selected;
};

}  // namespace corvisto
