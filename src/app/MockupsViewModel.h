// The catalogue browser's state and procedures: what the browser screen draws and calls.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/MockupListModel.h"
#include "app/TagListModel.h"
#include "ui_support/AppServices.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto {

/// Loads the catalogue, keeps the listed mockups, the chips and the favourites up to date and
/// decides which sheet or alert the browser shows. Main thread only; the catalogue load runs
/// elsewhere and reports back to the main thread.
class MockupsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    // Object types carry their namespace, or qmllint cannot resolve them.
    Q_PROPERTY(corvisto::MockupViewConfig* config READ config CONSTANT)
    Q_PROPERTY(corvisto::MockupListModel* filteredMockups READ filteredMockups CONSTANT)
    Q_PROPERTY(corvisto::TagListModel* subCategories READ subCategories CONSTANT)
    /// Symbols of the category segments, in segment order.
    Q_PROPERTY(QStringList categorySymbols READ categorySymbols CONSTANT)
    Q_PROPERTY(QStringList favorites READ favorites NOTIFY favoritesChanged)
    Q_PROPERTY(bool hasShownIntro READ hasShownIntro NOTIFY hasShownIntroChanged)
    Q_PROPERTY(qint64 launchCount READ launchCount NOTIFY launchCountChanged)
    Q_PROPERTY(bool useList READ useList NOTIFY useListChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY
                   showErrorAlertChanged)
    Q_PROPERTY(bool showInfoView READ showInfoView WRITE setShowInfoView NOTIFY showInfoViewChanged)
    Q_PROPERTY(bool showIntro READ showIntro NOTIFY showIntroChanged)
    /// Whether the window is narrow (compact); the screen keeps it up to date.
    Q_PROPERTY(bool isPhone READ isPhone WRITE setIsPhone NOTIFY isPhoneChanged)

public:
    MockupsViewModel(MockupViewConfig* config, AppServices services, QObject* parent = nullptr);

    MockupViewConfig* config() const { return m_config; }
    MockupListModel* filteredMockups() const { return m_filteredMockups; }
    TagListModel* subCategories() const { return m_subCategories; }
    static QStringList categorySymbols();
    QStringList favorites() const;
    bool hasShownIntro() const { return m_hasShownIntro; }
    qint64 launchCount() const { return m_launchCount; }
    bool useList() const { return m_useList; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    bool showInfoView() const { return m_showInfoView; }
    void setShowInfoView(bool show);
    bool showIntro() const { return m_showIntro; }
    bool isPhone() const { return m_isPhone; }
    void setIsPhone(bool phone);

    /// Called each time the browser is shown: re-reads the favourites, then lists the loaded
    /// catalogue or starts the first load.
    Q_INVOKABLE void appear();
    /// A tap on a category segment (1 to 6), also on the selected one.
    Q_INVOKABLE void selectCategory(int value);
    /// A tap on a chip: the chosen chip is cleared, any other one is chosen.
    Q_INVOKABLE void tapSubCategory(const QString& tagId);
    Q_INVOKABLE void toggleFavorite(const QString& mockupId);
    /// Loads the whole catalogue; ignored while a load is running.
    Q_INVOKABLE void loadCatalogue();
    /// Switches between grid and list and stores the choice.
    Q_INVOKABLE void toggleLayout();
    /// The introduction's "Dismiss": stores that it was shown and closes it.
    Q_INVOKABLE void dismissIntro();

    void filterMockups();
    void updateSubCategories();
    void selectSubCategory();

Q_SIGNALS:
    void favoritesChanged();
    void hasShownIntroChanged();
    void launchCountChanged();
    void useListChanged();
    void showErrorAlertChanged();
    void showInfoViewChanged();
    void showIntroChanged();
    void isPhoneChanged();
    /// The first listed mockup should be scrolled to the top.
    void scrollToTopRequested();
    /// A catalogue load ended; `succeeded` tells how.
    void loadFinished(bool succeeded);

private:
    void finishLoad(Result<std::vector<Mockup>> result,
                    std::chrono::steady_clock::time_point started);
    void setShowIntro(bool show);
    void setFavorites(std::vector<std::string> favorites);
    void scrollToTopLater();

    MockupViewConfig* m_config;
    AppServices m_services;
    MockupListModel* m_filteredMockups;
    TagListModel* m_subCategories;
    std::vector<std::string> m_favorites;
    bool m_hasShownIntro = false;
    qint64 m_launchCount = 0;
    bool m_useList = false;
    bool m_showErrorAlert = false;
    bool m_showInfoView = false;
    bool m_showIntro = false;
    bool m_isPhone = false;
    bool m_loadRunning = false;
};

}  // namespace corvisto
