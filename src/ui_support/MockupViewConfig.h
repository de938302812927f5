// The observable catalogue state of one window, shared by the browser and the editor.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "catalogue/Browsing.h"
#include "catalogue/Mockup.h"

namespace corvisto {

/// The loaded catalogue, the chosen category and sub-category, the search text and whether
/// something is loading. Main thread only; every change notifies.
class MockupViewConfig : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    /// Value of the category control, 1 to 6; 0 matches no segment.
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(
        QString selectedCategoryTag READ selectedCategoryTagText NOTIFY selectedCategoryTagChanged)
    /// Id of the chosen sub-category; empty when the whole category is shown.
    Q_PROPERTY(QString selectedSubCategoryId READ selectedSubCategoryId NOTIFY
                   selectedSubCategoryTagChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int mockupCount READ mockupCount NOTIFY mockupsChanged)

public:
    explicit MockupViewConfig(QObject* parent = nullptr);

    const std::vector<Mockup>& mockups() const { return m_mockups; }
    void setMockups(std::vector<Mockup> mockups);
    int mockupCount() const { return static_cast<int>(m_mockups.size()); }

    int selection() const { return m_selection; }
    void setSelection(int selection);

    const std::string& selectedCategoryTag() const { return m_selectedCategoryTag; }
    QString selectedCategoryTagText() const;
    void setSelectedCategoryTag(std::string categoryId);

    const std::optional<Tag>& selectedSubCategoryTag() const { return m_selectedSubCategoryTag; }
    QString selectedSubCategoryId() const;
    void setSelectedSubCategoryTag(std::optional<Tag> tag);

    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

Q_SIGNALS:
    void mockupsChanged();
    void selectionChanged();
    void selectedCategoryTagChanged();
    void selectedSubCategoryTagChanged();
    void isLoadingChanged();
    void searchTextChanged();

private:
    std::vector<Mockup> m_mockups;
    int m_selection = 0;
    std::string m_selectedCategoryTag{category_ids::kSmartphone};
    std::optional<Tag> m_selectedSubCategoryTag;
    bool m_isLoading = false;
    QString m_searchText;
};

}  // namespace corvisto
