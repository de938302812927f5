/*
 * Mirrors the document's text and logo layers as list rows. The base class owns the refresh, which
 * runs when the document is set and whenever its configuration changes; it compares the layer ids
 * with the last known ones and either updates the rows in place or resets the model. The
 * subclasses supply the ids and rebuild their row contents, from which `data` answers. The ids and
 * the rows must keep the same length and order, because the row count comes from the ids. Deleting
 * edits the document and leaves the rows to the next refresh.
 */
#include "layer_editors/OverlayLayerListModels.h"

#include "editing/LayerList.h"
#include "ui_support/MockupDocument.h"

namespace corvisto {
namespace {

template <typename Layer>
std::vector<std::string> idsOf(const std::vector<Layer>& layers) {
    std::vector<std::string> ids;
    ids.reserve(layers.size());
    for (const Layer& layer : layers) {
        ids.push_back(layer.id);
    }
    return ids;
}

// Removes the layers `layerId` from the list `member` of the editor's configuration.
template <typename Layer>
void deleteFrom(MockupDocument* document, std::vector<Layer> MockupRenderConfiguration::*member,
                const QString& layerId) {
    if (document) {
        document->edit([&](MockupRenderConfiguration& configuration) {
            layer_list::removeLayer(configuration.*member, layerId.toStdString());
        });
    }
}

}  // namespace

OverlayLayerListModel::OverlayLayerListModel(QObject* parent) : QAbstractListModel(parent) {}

void OverlayLayerListModel::setDocument(MockupDocument* document) {
    if (document == m_document) {
        return;
    }
    // Without this, edits in the former document would go on refreshing this model.
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
    }
    m_document = document;
    if (document) {
        connect(document, &MockupDocument::configurationChanged, this,
                &OverlayLayerListModel::refresh);
    }
    Q_EMIT documentChanged();
    refresh();
}

int OverlayLayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

void OverlayLayerListModel::refresh() {
    // The check belongs here because the subclasses' `layerIds` use the document without testing
    // it.
    std::vector<std::string> ids = m_document ? layerIds() : std::vector<std::string>{};
    if (ids == m_ids) {
        // Same rows: only their contents may have changed. Rows stay, and so do their
        // alerts.
        readRows();
        // An empty list has no last row: the index would be -1.
        if (!m_ids.empty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_ids.size()) - 1));
        }
        return;
    }
    // Taken before the new ids are moved in, for the comparison at the end.
    const std::size_t before = m_ids.size();
    // Ids and rows are both replaced inside the reset, so a view doesn't read new ids against old
    // rows.
    beginResetModel();
    m_ids = std::move(ids);
    readRows();
    endResetModel();
    // A reset doesn't imply a new count: swapping layers a, b to b, a resets the model but leaves
    // the count at 2.
    if (m_ids.size() != before) {
        Q_EMIT countChanged();
    }
}

TextLayerListModel::TextLayerListModel(QObject* parent) : OverlayLayerListModel(parent) {}

void TextLayerListModel::deleteLayer(const QString& layerId) {
    deleteFrom(document(), &MockupRenderConfiguration::textLayers, layerId);
}

std::vector<std::string> TextLayerListModel::layerIds() const {
    return idsOf(document()->configuration().textLayers);
}

void TextLayerListModel::readRows() {
    m_rows.clear();
    // A refresh without a document still comes through here, and must leave no rows behind.
    if (!document()) {
        return;
    }
    for (const TextLayer& layer : document()->configuration().textLayers) {
        m_rows.push_back({QString::fromStdString(layer.id), QString::fromStdString(layer.text)});
    }
}

QVariant TextLayerListModel::data(const QModelIndex& index, int role) const {
    // Rejects rows outside the row count, as well as child indexes, before the row is looked up.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = m_rows.at(static_cast<std::size_t>(index.row()));
    switch (role) {
        case LayerIdRole:
            return row.id;
        case TextRole:
            return row.text;
        default:
            return {};
    }
}

QHash<int, QByteArray> TextLayerListModel::roleNames() const {
    return {{LayerIdRole, "layerId"}, {TextRole, "text"}};
}

LogoLayerListModel::LogoLayerListModel(QObject* parent) : OverlayLayerListModel(parent) {}

void LogoLayerListModel::deleteLayer(const QString& layerId) {
    deleteFrom(document(), &MockupRenderConfiguration::logoLayers, layerId);
}

std::vector<std::string> LogoLayerListModel::layerIds() const {
    return idsOf(document()->configuration().logoLayers);
}

void LogoLayerListModel::readRows() {
    m_rows.clear();
    if (!document()) {
        m_pictures.clear();
        return;
    }
    // Collects the pictures in use now. Replacing the old cache with it at the end drops those
    // that no layer shows any more.
    std::map<SharedBytes, std::optional<LogoPicture>> pictures;
    for (const LogoLayer& layer : document()->configuration().logoLayers) {
        auto known = m_pictures.find(layer.data);
        auto& picture = pictures[layer.data];
        // A picture that failed to decode is remembered as empty, so damaged bytes aren't decoded
        // again after each edit.
        if (known != m_pictures.end()) {
            picture = known->second;
        } else if (layer.data) {
            // Decoded once per picture, then kept while a layer shows it.
            picture = readLogoPicture(*layer.data);
        }
        // A layer without a readable logo still gets a row, with a null thumbnail and an empty
        // caption; skipping it would shift the later rows against their ids.
        m_rows.push_back({QString::fromStdString(layer.id), picture ? picture->thumbnail : QImage(),
                          picture ? logoSizeCaption(picture->width, picture->height) : QString()});
    }
    m_pictures = std::move(pictures);
}

QVariant LogoLayerListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = m_rows.at(static_cast<std::size_t>(index.row()));
    switch (role) {
        case LayerIdRole:
            return row.id;
        case ThumbnailRole:
            return row.thumbnail;
        case CaptionRole:
            return row.caption;
        default:
            return {};
    }
}

QHash<int, QByteArray> LogoLayerListModel::roleNames() const {
    return {{LayerIdRole, "layerId"}, {ThumbnailRole, "thumbnail"}, {CaptionRole, "caption"}};
}

}  // namespace corvisto
