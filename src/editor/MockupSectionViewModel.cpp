/*
 * Exposes fields of the document's render configuration as bindable properties without holding any
 * copy. Getters read the document, and setters change it through MockupDocument::edit(). The
 * document's change signal is passed on as one configurationChanged, which makes every writable
 * property here be read again. Setters ignore a value that is already stored, so a control that
 * writes back what it was just given causes no further edit.
 */
#include "editor/MockupSectionViewModel.h"

#include <algorithm>
#include <array>

#include "catalogue/MockupQueries.h"

namespace corvisto {
namespace {

// The stored names of the background kinds, in the enum's order.
constexpr std::array kBackgroundFills = {background_fills::kNone, background_fills::kColor,
                                         background_fills::kGradient, background_fills::kImage};

}  // namespace

MockupSectionViewModel::MockupSectionViewModel(MockupDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    connect(m_document, &MockupDocument::configurationChanged, this,
            &MockupSectionViewModel::configurationChanged);
}

bool MockupSectionViewModel::hasGlareLayer() const {
    return firstLayerOfType(m_document->mockup(), layer_types::kGlare) != nullptr;
}

bool MockupSectionViewModel::hasShadowLayer() const {
    return firstLayerOfType(m_document->mockup(), layer_types::kShadow) != nullptr;
}

// The pointer to member lets one compare-and-edit serve several field types. The lambda holds
// `value` by reference, so it relies on edit() running it before returning.
template <typename Field, typename Value>
void MockupSectionViewModel::editField(Field MockupRenderConfiguration::*field,
                                       const Value& value) {
    if (m_document->configuration().*field != value) {
        m_document->edit(
            [&](MockupRenderConfiguration& configuration) { configuration.*field = value; });
    }
}

void MockupSectionViewModel::setFlip(bool flip) {
    editField(&MockupRenderConfiguration::flip, flip);
}

void MockupSectionViewModel::setGlare(bool glare) {
    editField(&MockupRenderConfiguration::glare, glare);
}

void MockupSectionViewModel::setShadow(bool shadow) {
    editField(&MockupRenderConfiguration::shadow, shadow);
}

void MockupSectionViewModel::setReflectionHeight(int height) {
    editField(&MockupRenderConfiguration::reflectionHeight, height);
}

// The index in kBackgroundFills is the enum's value: kGradient sits at 2 and gives
// BackgroundKind::Gradient. Array and enum must be reordered together.
MockupSectionViewModel::BackgroundKind MockupSectionViewModel::backgroundKind() const {
    const std::string& fill = m_document->configuration().backgroundFill;
    const auto known = std::find(kBackgroundFills.begin(), kBackgroundFills.end(), fill);
    // A stored name this version does not know shows as no fill.
    return known == kBackgroundFills.end()
               ? BackgroundKind::None
               : static_cast<BackgroundKind>(known - kBackgroundFills.begin());
}

void MockupSectionViewModel::setBackgroundKind(BackgroundKind kind) {
    // at() throws for a kind beyond the table instead of reading past its end.
    const std::string value(kBackgroundFills.at(static_cast<std::size_t>(kind)));
    // Compares stored names, not kinds. An unknown name reads as None, yet choosing None still
    // replaces it.
    if (value == m_document->configuration().backgroundFill) {
        return;
    }
    // The fill and the picture's reset go into one edit, so no state in between is ever published.
    m_document->edit([&](MockupRenderConfiguration& configuration) {
        configuration.backgroundFill = value;
        // Leaving "Image" forgets the picture and how it was placed.
        if (kind != BackgroundKind::Image) {
            configuration.backgroundImagePosition = PointD{};
            configuration.backgroundImageData = nullptr;
            configuration.backgroundImageAdjustments = std::nullopt;
            configuration.backgroundImageZoom = 1.0;
        }
    });
}

QColor MockupSectionViewModel::backgroundColor() const {
    const Rgba& color = m_document->configuration().backgroundColor;
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

void MockupSectionViewModel::setBackgroundColor(const QColor& color) {
    editField(&MockupRenderConfiguration::backgroundColor,
              Rgba{color.redF(), color.greenF(), color.blueF(), color.alphaF()});
}

}  // namespace corvisto
