// Setters that notify only on a real change.
#include "ui_support/MockupViewConfig.h"

#include "ui_support/PropertyUpdate.h"

namespace corvisto {

MockupViewConfig::MockupViewConfig(QObject* parent) : QObject(parent) {}

void MockupViewConfig::setMockups(std::vector<Mockup> mockups) {
    // Unlike the other setters this one does not compare first, so it notifies even when the new
    // list equals the old one.
    m_mockups = std::move(mockups);
    Q_EMIT mockupsChanged();
}

void MockupViewConfig::setSelection(int selection) {
    updateProperty(this, m_selection, selection, &MockupViewConfig::selectionChanged);
}

QString MockupViewConfig::selectedCategoryTagText() const {
    return QString::fromStdString(m_selectedCategoryTag);
}

void MockupViewConfig::setSelectedCategoryTag(std::string categoryId) {
    // Moving here is fine although the value is compared first: updateProperty only forwards it
    // into the field after the comparison.
    updateProperty(this, m_selectedCategoryTag, std::move(categoryId),
                   &MockupViewConfig::selectedCategoryTagChanged);
}

QString MockupViewConfig::selectedSubCategoryId() const {
    // The null QString returned for no choice compares equal to "", so callers can test for an
    // empty id.
    return m_selectedSubCategoryTag ? QString::fromStdString(m_selectedSubCategoryTag->id)
                                    : QString();
}

void MockupViewConfig::setSelectedSubCategoryTag(std::optional<Tag> tag) {
    // Two empty optionals are equal, so clearing a choice that is already clear emits nothing.
    updateProperty(this, m_selectedSubCategoryTag, std::move(tag),
                   &MockupViewConfig::selectedSubCategoryTagChanged);
}

void MockupViewConfig::setIsLoading(bool loading) {
    updateProperty(this, m_isLoading, loading, &MockupViewConfig::isLoadingChanged);
}

void MockupViewConfig::setSearchText(const QString& text) {
    updateProperty(this, m_searchText, text, &MockupViewConfig::searchTextChanged);
}

}  // namespace corvisto
