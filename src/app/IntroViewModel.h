// The introduction sheet: its feature rows and the signal sent when it is shown.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <cstddef>

namespace corvisto {

/// The six feature rows (symbol and text) in display order. Dismissing is the browser's
/// business, since the flag it stores is shared with it. The first row claims no more mockups
/// than the loaded catalogue holds.
class IntroViewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")

public:
    enum Role {
        SymbolRole = Qt::UserRole + 1,  ///< symbol name
        TextRole,                       ///< the feature's text
    };
    Q_ENUM(Role)

    explicit IntroViewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The sheet appeared: sends "show_intro".
    Q_INVOKABLE void shown();

    /// How many mockups the loaded catalogue holds; the first row's text follows it.
    void setMockupCount(std::size_t count);

private:
    std::size_t m_mockupCount = 0;
};

/// The first row's text for a catalogue of `count` mockups: "Access over 300 HD mockups" when it
/// holds more than 300, else the number it holds ("Access 18 HD mockups").
QString mockupCountClaim(std::size_t count);

}  // namespace corvisto
