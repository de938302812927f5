// The font families a text layer can use: every installed family the text renderer can draw,
// searchable by name.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace corvisto {

/// The installed font families (as Qt lists them, so QML can draw each in its own face) whose
/// name the renderer's font lookup resolves, sorted, narrowed by `filter`. The name a row shows
/// is the name to write into a text layer's `fontName`.
class FontFamilyListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /// Rows whose name contains this text, ignoring case; all rows when empty.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        FamilyRole = Qt::UserRole + 1,
    };

    explicit FontFamilyListModel(QObject* parent = nullptr);

    /// Every family offered, unfiltered. Worked out once per process: asking fontconfig about
    /// a few hundred families takes a moment.
    static const QStringList& installedFamilies();

    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);

    /// The row of `family` among the filtered rows, or -1.
    Q_INVOKABLE int indexOf(const QString& family) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void filterChanged();
    void countChanged();

private:
    QString m_filter;
    QStringList m_rows;
};

}  // namespace corvisto
