/*
 * Connects the document's colour choice to the swatch list. Choices are written to the document,
 * and its change signal brings them back to the list and to the color property, so the document
 * stays the one source of the colour. Thumbnails are read from the image cache when refresh() is
 * called; until then the list has no rows.
 */
#include "editor/ColorsSectionViewModel.h"

#include <QImage>
#include <optional>
#include <vector>

#include "platform/ImageCache.h"

namespace corvisto {
namespace {

// Missing bytes and bytes that do not decode both give a null image.
QImage decodedThumbnail(const std::optional<SharedBytes>& bytes) {
    if (!bytes) {
        return {};
    }
    return QImage::fromData((*bytes)->data(), static_cast<int>((*bytes)->size()));
}

}  // namespace

ColorsSectionViewModel::ColorsSectionViewModel(MockupDocument* document,
                                               std::shared_ptr<ImageCache> images, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_images(std::move(images))
    , m_swatches(new ColorSwatchModel(this)) {
    connect(m_document, &MockupDocument::configurationChanged, this, [this] {
        m_swatches->setSelectedColor(color());
        Q_EMIT colorChanged();
    });
}

QString ColorsSectionViewModel::color() const {
    return QString::fromStdString(m_document->configuration().color.value_or(std::string()));
}

void ColorsSectionViewModel::setColor(const QString& color) {
    // An empty string becomes no value, the same state that color() reports as empty, so the
    // comparison below treats the two as equal.
    std::optional<std::string> value;
    if (!color.isEmpty()) {
        value = color.toStdString();
    }
    // Choosing the colour already shown makes no edit.
    if (value != m_document->configuration().color) {
        m_document->edit(
            [&](MockupRenderConfiguration& configuration) { configuration.color = value; });
    }
}

void ColorsSectionViewModel::selectFirst() {
    const auto& variations = m_document->mockup().colorVariations;
    if (!variations.empty()) {
        m_document->change([&](MockupRenderConfiguration& configuration) {
            configuration.color = variations.front().color;
        });
    }
}

void ColorsSectionViewModel::refresh() {
    std::vector<ColorSwatchModel::Swatch> swatches;
    for (const ColorVariation& variation : m_document->mockup().colorVariations) {
        swatches.push_back({QString::fromStdString(variation.color),
                            decodedThumbnail(m_images->bytes(variation.id))});
    }
    m_swatches->setSwatches(std::move(swatches));
    // The constructor does not pass on the colour, so a document that has not changed since then
    // gets its mark here.
    m_swatches->setSelectedColor(color());
}

}  // namespace corvisto
