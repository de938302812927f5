// The browsing procedures: loading, filtering, chips, favourites and the sheets' flags.
#include "app/MockupsViewModel.h"

#include <QPointer>
#include <QTimer>
#include <iostream>

#include "catalogue/Browsing.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "platform/Telemetry.h"
#include "ui_support/AppLinks.h"
#include "ui_support/MainThread.h"
#include "ui_support/PropertyUpdate.h"

namespace corvisto {
namespace {

// A failed write of a preference or favourite costs the user nothing now; say so on stderr.
void reportWriteFailure(const Result<void>& written, const char* what) {
    if (!written) {
        std::cerr << "could not store " << what << ": " << written.error().message << '\n';
    }
}

}  // namespace

// The two list models are children of this object and go with it. The intro flag, launch count and
// layout are read from the preferences once, here; later changes are made in memory and written
// back.
MockupsViewModel::MockupsViewModel(MockupViewConfig* config, AppServices services, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_services(std::move(services))
    , m_filteredMockups(new MockupListModel(this))
    , m_subCategories(new TagListModel(this))
    , m_hasShownIntro(m_services.preferences->hasShownIntro())
    , m_launchCount(m_services.preferences->launchCount())
    , m_useList(m_services.preferences->useList()) {
    connect(m_config, &MockupViewConfig::searchTextChanged, this, &MockupsViewModel::filterMockups);
    // An imported frame joins the loaded mockups without a new load.
    connect(m_config, &MockupViewConfig::mockupsChanged, this, [this] {
        // Chips are derived from the loaded mockups, so they are rebuilt along with the list.
        // finishLoad() relies on this handler too: it hands the mockups to the config and rebuilds
        // nothing itself.
        updateSubCategories();
        filterMockups();
    });
}

QStringList MockupsViewModel::categorySymbols() {
    QStringList symbols;
    for (const CategorySegment& segment : categorySegments()) {
        symbols.append(QString::fromUtf8(segment.symbol.data(),
                                         static_cast<qsizetype>(segment.symbol.size())));
    }
    return symbols;
}

QStringList MockupsViewModel::favorites() const {
    QStringList list;
    for (const std::string& id : m_favorites) {
        list.append(QString::fromStdString(id));
    }
    return list;
}

void MockupsViewModel::setShowErrorAlert(bool show) {
    updateProperty(this, m_showErrorAlert, show, &MockupsViewModel::showErrorAlertChanged);
}

void MockupsViewModel::setShowInfoView(bool show) {
    updateProperty(this, m_showInfoView, show, &MockupsViewModel::showInfoViewChanged);
}

void MockupsViewModel::setShowIntro(bool show) {
    updateProperty(this, m_showIntro, show, &MockupsViewModel::showIntroChanged);
}

void MockupsViewModel::setIsPhone(bool phone) {
    updateProperty(this, m_isPhone, phone, &MockupsViewModel::isPhoneChanged);
}

void MockupsViewModel::appear() {
    // Has to come before the read below, or the list would be taken from the store as it was
    // before synchronizing.
    reportWriteFailure(m_services.store->synchronize(), "favourites");
    setFavorites(m_services.store->textList(KeyValueStore::kFavoritesKey));
    if (!m_config->mockups().empty()) {
        updateSubCategories();
        filterMockups();
        return;
    }
    loadCatalogue();
}

// Gathers category, chip, favourites and search text as they stand and runs the whole catalogue
// through the free function of the same name, so callers must update those first.
void MockupsViewModel::filterMockups() {
    BrowsingFilter filter;
    filter.categoryId = m_config->selectedCategoryTag();
    filter.subCategory = m_config->selectedSubCategoryTag();
    filter.favorites = m_favorites;
    filter.searchText = m_config->searchText().toStdString();
    m_filteredMockups->setMockups(corvisto::filterMockups(m_config->mockups(), filter));
}

void MockupsViewModel::updateSubCategories() {
    m_subCategories->setTags(subCategoriesOf(m_config->selectedCategoryTag(), m_config->mockups()));
}

// A value without a category leaves the segment and category alone, but the chip is still cleared
// and the list filtered. The category is set first because updateSubCategories() reads it, and the
// chip is cleared before filterMockups() reads that.
void MockupsViewModel::selectCategory(int value) {
    if (const auto category = categoryForSegment(value)) {
        m_config->setSelection(value);
        m_config->setSelectedCategoryTag(std::string(*category));
    }
    updateSubCategories();
    m_config->setSelectedSubCategoryTag(std::nullopt);
    filterMockups();
    scrollToTopLater();
}

void MockupsViewModel::tapSubCategory(const QString& tagId) {
    const std::string id = tagId.toStdString();
    const auto& current = m_config->selectedSubCategoryTag();
    if (current && current->id == id) {
        m_config->setSelectedSubCategoryTag(std::nullopt);
    } else {
        // The tag is looked up among the current chips; an id that is not there leaves the
        // selection as it was.
        for (const Tag& tag : m_subCategories->tags()) {
            if (tag.id == id) {
                m_config->setSelectedSubCategoryTag(tag);
            }
        }
    }
    selectSubCategory();
}

void MockupsViewModel::selectSubCategory() {
    filterMockups();
    scrollToTopLater();
}

void MockupsViewModel::scrollToTopLater() {
    // An empty list has no row to scroll to. The zero timer fires after control returns to the
    // event loop, so the request does not arrive in the middle of the list update.
    if (m_filteredMockups->rowCount() > 0) {
        QTimer::singleShot(0, this, &MockupsViewModel::scrollToTopRequested);
    }
}

// The member is replaced before the list model and the listeners are told, so a listener reading
// favorites() gets the new list. An equal list, order included, ends here without a signal.
void MockupsViewModel::setFavorites(std::vector<std::string> favorites) {
    if (favorites == m_favorites) {
        return;
    }
    m_favorites = std::move(favorites);
    m_filteredMockups->setFavorites(m_favorites);
    Q_EMIT favoritesChanged();
}

// Changes the list in memory first and then writes it, so a failed write still leaves the new
// state on screen. Filtering comes last since the favourites are part of the filter.
void MockupsViewModel::toggleFavorite(const QString& mockupId) {
    setFavorites(toggledFavorite(m_favorites, mockupId.toStdString()));
    reportWriteFailure(m_services.store->setTextList(KeyValueStore::kFavoritesKey, m_favorites),
                       "favourites");
    reportWriteFailure(m_services.store->synchronize(), "favourites");
    filterMockups();
}

void MockupsViewModel::loadCatalogue() {
    if (m_loadRunning) {
        return;
    }
    m_loadRunning = true;
    // A Retry may fail again before its alert has closed; the flag must turn on anew.
    setShowErrorAlert(false);
    m_config->setIsLoading(true);
    const auto started = std::chrono::steady_clock::now();
    // The load may outlast this object; the guarded pointer becomes null then, where a plain one
    // would dangle.
    QPointer<MockupsViewModel> self(this);
    // The answer comes on a worker thread; the state is only touched back on the main thread.
    m_services.loadCatalogue([self, started](Result<std::vector<Mockup>> result) {
        postToMain(self, [started, result = std::move(result)](MockupsViewModel& model) mutable {
            model.finishLoad(std::move(result), started);
        });
    });
}

void MockupsViewModel::finishLoad(Result<std::vector<Mockup>> result,
                                  std::chrono::steady_clock::time_point started) {
    // Cleared before any signal goes out, so a listener can start another load from its handler.
    m_loadRunning = false;
    if (!result) {
        m_config->setIsLoading(false);
        setShowErrorAlert(true);
        Q_EMIT loadFinished(false);
        return;
    }
    // Counts successful loads, not program starts: from a stored 4, a failed load leaves 4 and a
    // retry that works makes 5.
    ++m_launchCount;
    reportWriteFailure(m_services.preferences->setLaunchCount(m_launchCount), "launch count");
    Q_EMIT launchCountChanged();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    Telemetry::send("load_mockups", {{"duration", durationText(elapsed.count())}});
    m_config->setMockups(std::move(*result));
    m_config->setIsLoading(false);
    // Until dismissIntro() sets the flag, each successful load asks for the introduction again.
    if (!m_hasShownIntro) {
        setShowIntro(true);
    }
    if (asksForReview(m_launchCount)) {
        requestReview();
    }
    Q_EMIT loadFinished(true);
}

void MockupsViewModel::toggleLayout() {
    m_useList = !m_useList;
    reportWriteFailure(m_services.preferences->setUseList(m_useList), "layout choice");
    Q_EMIT useListChanged();
}

void MockupsViewModel::dismissIntro() {
    reportWriteFailure(m_services.preferences->setHasShownIntro(true), "intro flag");
    // Set in memory as well, so a later load in this run does not open the introduction even if
    // the write failed.
    updateProperty(this, m_hasShownIntro, true, &MockupsViewModel::hasShownIntroChanged);
    setShowIntro(false);
}

}  // namespace corvisto
