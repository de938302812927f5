// The screens of a mockup as a list for the image cards of the Layers section.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QImage>
#include <QString>
#include <vector>

namespace corvisto {

/// One row per screen, screen 1 first.
class ScreenSlotModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")

public:
    /// How a screen's picture fills it (the stored `aspectFill`); in the menu's order.
    enum class FillMode { Stretch, AspectFill };
    Q_ENUM(FillMode)

    enum Role {
        LayerIdRole = Qt::UserRole + 1,  ///< QString: the screen layer's id
        TitleRole,                       ///< QString: "Image <n>"
        CaptionRole,                     ///< QString: the screen's size, "640x480 px"
        FillModeRole,                    ///< FillMode, as a number for QML
        ThumbnailRole,                   ///< QImage: the slot's picture; null without one
    };

    struct Slot {
        QString layerId;
        QString title;
        QString caption;
        FillMode fillMode = FillMode::Stretch;
        QImage thumbnail;
    };

    explicit ScreenSlotModel(QObject* parent = nullptr);

    /// Replaces the rows; rows whose slot is unchanged are left alone.
    void setSlots(std::vector<Slot> slots);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Slot> m_slots;
};

}  // namespace corvisto
