// The rows of the editor's layer list for text and logo layers: one list model per kind,
// following the editor's configuration.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QImage>
#include <QPointer>
#include <QString>
#include <map>
#include <vector>

#include "common/Bytes.h"
#include "layer_editors/LogoPicture.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {

/// What both lists share: the document they follow and the deletion a row confirms.
class OverlayLayerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        corvisto::MockupDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit OverlayLayerListModel(QObject* parent = nullptr);

    MockupDocument* document() const { return m_document; }
    void setDocument(MockupDocument* document);

    /// Removes every layer of this kind whose id is `layerId` from the editor's configuration
    /// (the "Delete" a row's "Warning" confirmed), then the editor renders again.
    Q_INVOKABLE virtual void deleteLayer(const QString& layerId) = 0;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

Q_SIGNALS:
    void documentChanged();
    void countChanged();

protected:
    /// The ids of this kind's layers in the editor's configuration, in list order.
    virtual std::vector<std::string> layerIds() const = 0;
    /// Brings the rows' contents up to date; called after the ids are known.
    virtual void readRows() = 0;

private:
    void refresh();

    QPointer<MockupDocument> m_document;
    std::vector<std::string> m_ids;
};

/// One row per text layer: its id and its text.
class TextLayerListModel : public corvisto::OverlayLayerListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        LayerIdRole = Qt::UserRole + 1,
        TextRole,
    };

    explicit TextLayerListModel(QObject* parent = nullptr);

    Q_INVOKABLE void deleteLayer(const QString& layerId) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::vector<std::string> layerIds() const override;
    void readRows() override;

private:
    struct Row {
        QString id;
        QString text;
    };
    std::vector<Row> m_rows;
};

/// One row per logo layer: its id, its picture and the caption of its size.
class LogoLayerListModel : public corvisto::OverlayLayerListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        LayerIdRole = Qt::UserRole + 1,
        ThumbnailRole,
        CaptionRole,
    };

    explicit LogoLayerListModel(QObject* parent = nullptr);

    Q_INVOKABLE void deleteLayer(const QString& layerId) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::vector<std::string> layerIds() const override;
    void readRows() override;

private:
    struct Row {
        QString id;
        QImage thumbnail;
        QString caption;
    };
    std::vector<Row> m_rows;
    // Decoded once per picture: the rows are read again after every edit.
    std::map<SharedBytes, std::optional<LogoPicture>> m_pictures;
};

}  // namespace corvisto
