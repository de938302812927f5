// The browser's view models without a window, against the real catalogue server: loading,
// categories, chips, search, favourites, the review prompt, failures and "Retry".
#include <QColor>
#include <QRegularExpression>
#include <QSignalSpy>
#include <memory>

#include "AppFixture.h"
#include "ModelWarnings.h"
#include "app/AppModel.h"
#include "app/IntroViewModel.h"
#include "app/MockupsViewModel.h"
#include "common/LoopbackServer.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto::testing {
namespace {

using Ids = std::vector<std::string>;

/// The catalogue state of one window and the browser over it: one "run" of the app.
struct Browser {
    explicit Browser(AppServices services)
        : config(std::make_unique<MockupViewConfig>())
        , model(std::make_unique<MockupsViewModel>(config.get(), std::move(services))) {}

    /// Runs `start` and waits for the catalogue load it begins; whether the load succeeded.
    bool load(const std::function<void()>& start) {
        // The spy is attached before the load starts, so a load that ends at once is still seen.
        QSignalSpy finished(model.get(), &MockupsViewModel::loadFinished);
        start();
        if (!waitFor([&] { return finished.count() > 0; })) {
            // A load that never ends and one that fails both return false; the recorded failure
            // tells them apart, even in tests that expect false.
            ADD_FAILURE() << "the catalogue load did not end";
            return false;
        }
        return finished.at(0).at(0).toBool();
    }
    /// The browser appears for the first time.
    bool appear() {
        return load([this] { model->appear(); });
    }
    bool retry() {
        // Calls the load directly, because appear() loads the catalogue only the first time.
        return load([this] { model->loadCatalogue(); });
    }

    // Reads the ids through the list model's rows and roles, as a view would, so the result shows
    // both the filtering and the order.
    Ids listed() const {
        Ids ids;
        const MockupListModel& list = *model->filteredMockups();
        for (int row = 0; row < list.rowCount(); ++row) {
            ids.push_back(
                list.data(list.index(row), MockupListModel::MockupIdRole).toString().toStdString());
        }
        return ids;
    }

    // Must stay declared before the model, which holds a raw pointer to it: members are built in
    // this order and destroyed in reverse, so the configuration outlives the model.
    std::unique_ptr<MockupViewConfig> config;
    std::unique_ptr<MockupsViewModel> model;
};

class BrowserTest : public AppFixture {
protected:
    // Every test here starts with a running server holding the browsing catalogue; tests of
    // failures point their services elsewhere or stop it.
    void SetUp() override {
        AppFixture::SetUp();
        startServer();
    }

    // Opened afresh on each call, so assertions see what has reached the disk rather than a value
    // kept in memory by the model under test.
    Preferences storedPreferences() const { return Preferences(appFolder() / "preferences.json"); }
    KeyValueStore store() const { return KeyValueStore(appFolder() / "store.json"); }
};

TEST_F(BrowserTest, FirstAppearanceLoadsTheCatalogueOnceAndListsTheSmartphones) {
    Browser browser(services());
    QSignalSpy loading(browser.config.get(), &MockupViewConfig::isLoadingChanged);
    ASSERT_TRUE(browser.appear());

    EXPECT_EQ(loading.count(), 2);  // on, then off
    EXPECT_FALSE(browser.config->isLoading());
    EXPECT_EQ(browser.config->mockupCount(), 4);
    // No category has been selected yet: the configuration starts on the smartphones, so the iPad
    // and the watch are loaded but not listed.
    EXPECT_EQ(browser.listed(), (Ids{"phone-duo", "phone-clear"}));
    EXPECT_EQ(browser.model->subCategories()->rowCount(), 10);
    EXPECT_EQ(browser.model->launchCount(), 1);
    EXPECT_EQ(storedPreferences().launchCount(), 1);
    EXPECT_TRUE(browser.model->showIntro());
    EXPECT_FALSE(browser.model->showErrorAlert());

    const auto signalList = sentSignals();
    ASSERT_EQ(countSignals("load_mockups"), 1);
    for (const auto& [name, parameters] : signalList) {
        if (name == "load_mockups") {
            // Digits, a point, exactly two decimals and the unit: "0.12 seconds" matches, "0.1
            // seconds" does not.
            EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d\d seconds$)")
                            .match(QString::fromStdString(parameters.at("duration")))
                            .hasMatch())
                << parameters.at("duration");
        }
    }

    // Shown again (back from the editor): the catalogue is not loaded a second time.
    QSignalSpy finished(browser.model.get(), &MockupsViewModel::loadFinished);
    browser.model->appear();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(browser.model->launchCount(), 1);
}

// One combination of segment, chip and search text with the result expected from it. An empty chip
// means that none is tapped; `chips` is the number offered for the category, which neither the
// chosen chip nor the search changes.
struct FilterCase {
    const char* name;
    int segment;
    const char* chip;
    const char* search;
    Ids listed;
    int chips;
};

TEST_F(BrowserTest, CategoriesChipsAndSearchNarrowTheList) {
    // The near misses matter as much as the hits: the watch is transparent too but stays out of
    // the smartphones' "transparent" chip, and searching "watch" among the smartphones finds
    // nothing although a title in another category has that word.
    const FilterCase cases[] = {
        {"category", 1, "", "", {"phone-duo", "phone-clear"}, 10},
        {"two screens", 1, "multiple-screens", "", {"phone-duo"}, 10},
        {"transparent", 1, "transparent", "", {"phone-clear"}, 10},
        {"tag", 1, "iphone-13", "", {"phone-clear"}, 10},
        {"tag of another category", 2, "ipad-pro", "", {"pad-pro"}, 5},
        {"search ignores case", 2, "", "PRO", {"pad-pro"}, 5},
        {"search is trimmed", 1, "", " \n clear\t", {"phone-clear"}, 10},
        {"blank search", 1, "", "  \n ", {"phone-duo", "phone-clear"}, 10},
        {"search in category only", 1, "", "watch", {}, 10},
        {"watch", 4, "", "", {"watch"}, 2},
        {"favourites without any", 6, "", "", {}, 0},
    };
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One browser serves all the cases, so each first undoes the last: the search is cleared
        // here, and selecting the category clears the chip.
        browser.config->setSearchText("");
        browser.model->selectCategory(c.segment);
        if (*c.chip) {
            // A tap toggles, so it selects the chip only because none is selected after the
            // category change above.
            browser.model->tapSubCategory(c.chip);
        }
        browser.config->setSearchText(c.search);
        EXPECT_EQ(browser.config->selection(), c.segment);
        EXPECT_EQ(browser.listed(), c.listed);
        EXPECT_EQ(browser.model->subCategories()->rowCount(), c.chips);
    }
}

TEST_F(BrowserTest, ChipsToggleAndCategoryChangesClearThem) {
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    // Counts from here on, leaving out any scroll request that came with the first load.
    QSignalSpy scrolls(browser.model.get(), &MockupsViewModel::scrollToTopRequested);

    browser.model->tapSubCategory("transparent");
    EXPECT_EQ(browser.config->selectedSubCategoryId(), "transparent");
    EXPECT_EQ(browser.listed(), (Ids{"phone-clear"}));
    browser.model->tapSubCategory("transparent");
    EXPECT_EQ(browser.config->selectedSubCategoryId(), "");
    EXPECT_EQ(browser.listed(), (Ids{"phone-duo", "phone-clear"}));
    // One request for each of the two taps, selecting and clearing alike. The wait allows them to
    // arrive through the event loop, after the taps have returned.
    ASSERT_TRUE(waitFor([&] { return scrolls.count() == 2; }));

    // Tapping the selected segment again also clears the chip.
    browser.model->selectCategory(1);
    browser.model->tapSubCategory("iphone-14");
    // This is the segment already selected, so the category's value does not change; the chip must
    // be cleared all the same.
    browser.model->selectCategory(1);
    EXPECT_EQ(browser.config->selectedSubCategoryId(), "");
    EXPECT_EQ(browser.config->selectedCategoryTag(), "smartphone");

    // A value no segment has keeps the category, but still clears the chip.
    browser.model->tapSubCategory("iphone-14");
    browser.model->selectCategory(9);
    EXPECT_EQ(browser.config->selectedCategoryTag(), "smartphone");
    EXPECT_EQ(browser.config->selectedSubCategoryId(), "");

    // An empty result asks for no scrolling.
    QCoreApplication::processEvents();
    // Pending events have just been run, so requests caused by the earlier steps are dropped here
    // and cannot be counted against the empty list.
    scrolls.clear();
    // Segment 6 is the favourites, and nothing has been made a favourite in this test, so the list
    // is empty.
    browser.model->selectCategory(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(scrolls.count(), 0);
}

TEST_F(BrowserTest, FavouritesSurviveARestart) {
    {
        // The inner scope ends this browser before the next is built, so only what was stored can
        // carry over.
        Browser browser(services());
        ASSERT_TRUE(browser.appear());
        // Toggled in the reverse of catalogue order, so the stored order and the listed order can
        // be told apart.
        browser.model->toggleFavorite("watch");
        browser.model->toggleFavorite("pad-pro");
        browser.model->selectCategory(6);
        EXPECT_EQ(browser.listed(), (Ids{"pad-pro", "watch"}));  // catalogue order
        browser.config->setSearchText("ultra");
        EXPECT_EQ(browser.listed(), (Ids{"watch"}));
    }
    Browser restarted(services());
    ASSERT_TRUE(restarted.appear());
    // favorites() keeps the order of the toggles, while the list below follows the catalogue.
    EXPECT_EQ(restarted.model->favorites(), (QStringList{"watch", "pad-pro"}));
    restarted.model->selectCategory(6);
    EXPECT_EQ(restarted.listed(), (Ids{"pad-pro", "watch"}));
    // An un-favourited mockup leaves the favourites category at once.
    restarted.model->toggleFavorite("pad-pro");
    EXPECT_EQ(restarted.listed(), (Ids{"watch"}));
    EXPECT_EQ(store().textList(KeyValueStore::kFavoritesKey), (Ids{"watch"}));
}

TEST_F(BrowserTest, FavouritesAreReadAgainEachTimeTheBrowserAppears) {
    // Written before the browser exists, with "watch" twice, to show that a stored list is taken
    // as it is, duplicates included.
    ASSERT_TRUE(store().setTextList(KeyValueStore::kFavoritesKey, {"watch", "pad-pro", "watch"}));
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    EXPECT_EQ(browser.model->favorites(), (QStringList{"watch", "pad-pro", "watch"}));

    // A toggle removes every occurrence of a duplicated id.
    browser.model->toggleFavorite("watch");
    EXPECT_EQ(browser.model->favorites(), (QStringList{"pad-pro"}));

    // Another writer (the editor) adds one; the browser sees it when shown again.
    auto editorStore = store();
    // Replaces the whole stored list behind the browser's back; it is the next appear() that picks
    // up the change, without a new load being awaited.
    ASSERT_TRUE(editorStore.setTextList(KeyValueStore::kFavoritesKey, {"pad-pro", "phone-duo"}));
    browser.model->appear();
    browser.model->selectCategory(6);
    EXPECT_EQ(browser.listed(), (Ids{"phone-duo", "pad-pro"}));
}

TEST_F(BrowserTest, FavouriteFlagsOfListedRowsFollowToggles) {
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    MockupListModel& list = *browser.model->filteredMockups();
    // Attached after the load, so the first change recorded comes from the toggle and not from
    // filling the list.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    browser.model->toggleFavorite("phone-clear");
    // Row 1 is phone-clear, the second smartphone; row 0 is checked as well, to show that its flag
    // stays off.
    const QModelIndex row = list.index(1);
    EXPECT_TRUE(list.data(row, MockupListModel::IsFavoriteRole).toBool());
    EXPECT_FALSE(list.data(list.index(0), MockupListModel::IsFavoriteRole).toBool());
    ASSERT_GE(changed.count(), 1);
    // The first argument of dataChanged is the top-left index, so this ties the notification to
    // the toggled row.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), row);
}

TEST_F(BrowserTest, RowsCarryTitleThumbnailAndSwatches) {
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    const MockupListModel& list = *browser.model->filteredMockups();
    const QModelIndex duo = list.index(0);
    EXPECT_EQ(list.data(duo, MockupListModel::TitleRole).toString(), "Two Phones");
    // Thumbnails are given as image provider addresses, so a view asks the provider for them
    // instead of using the catalogue's URL.
    EXPECT_TRUE(list.data(duo, MockupListModel::ThumbnailSourceRole)
                    .toString()
                    .startsWith("image://thumbnail/"));
    // Colours, read by the catalogue's colour rule, not texts for QML to guess at.
    const auto names = [&](const QModelIndex& row, int role) {
        QStringList texts;
        for (const QVariant& color : list.data(row, role).toList()) {
            // QColor::name() returns "#rrggbb" in lower case; upper case matches the notation of
            // the expected values.
            texts.append(color.value<QColor>().name().toUpper());
        }
        return texts;
    };
    EXPECT_EQ(names(duo, MockupListModel::GridSwatchesRole), (QStringList{"#FFFFFF", "#000000"}));
    // The list layout has shades of its own for the same two variations: #FFFFFF appears as
    // #F5F5F5 and #000000 as #353839.
    EXPECT_EQ(names(duo, MockupListModel::ListSwatchesRole), (QStringList{"#F5F5F5", "#353839"}));
    // One colour variation: no swatches.
    EXPECT_TRUE(names(list.index(1), MockupListModel::GridSwatchesRole).empty());
}

TEST_F(BrowserTest, ReviewIsAskedAtTheFifthAndTenthLoadOnly) {
    // Set before the browser is built and removed after the loop, because the environment is
    // shared by all tests in the process; the next test depends on there being no page.
    qputenv("CORVISTO_FEEDBACK_URL", "https://feedback.example/corvisto");
    const LinkRecorder links;
    Browser browser(services());
    std::vector<qint64> askedAt;
    // Eleven loads go one past the second prompt. The first comes from appear() and the others
    // from retry(), as a browser loads only on its first appearance.
    for (int load = 1; load <= 11; ++load) {
        const std::size_t before = links.opened().size();
        ASSERT_TRUE(load == 1 ? browser.appear() : browser.retry());
        // Comparing the number of links before and after a load ties each prompt to the launch
        // count of that load.
        if (links.opened().size() > before) {
            askedAt.push_back(browser.model->launchCount());
        }
    }
    qunsetenv("CORVISTO_FEEDBACK_URL");
    EXPECT_EQ(askedAt, (std::vector<qint64>{5, 10}));
    EXPECT_EQ(links.opened().front(), QUrl("https://feedback.example/corvisto"));
    EXPECT_EQ(storedPreferences().launchCount(), 11);
}

TEST_F(BrowserTest, WithoutAFeedbackPageTheReviewPromptDoesNothing) {
    const LinkRecorder links;
    // With 4 stored, the next load is the fifth, the first at which the prompt is due.
    ASSERT_TRUE(storedPreferences().setLaunchCount(4));
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    EXPECT_EQ(browser.model->launchCount(), 5);
    EXPECT_TRUE(links.opened().empty());
}

TEST_F(BrowserTest, AFailedLoadNeitherCountsNorShowsTheIntro) {
    // Nothing listens on this port, so the request fails without an answer. The server started in
    // SetUp plays no part here.
    Browser browser(servicesAt("http://127.0.0.1:" + std::to_string(unusedLoopbackPort())));
    EXPECT_FALSE(browser.appear());
    EXPECT_TRUE(browser.model->showErrorAlert());
    EXPECT_FALSE(browser.model->showIntro());
    EXPECT_FALSE(browser.config->isLoading());
    EXPECT_EQ(browser.model->launchCount(), 0);
    EXPECT_EQ(storedPreferences().launchCount(), 0);
    EXPECT_EQ(browser.model->filteredMockups()->rowCount(), 0);
    // The signal reports successful loads only, so a failed one must leave none in the log.
    EXPECT_EQ(countSignals("load_mockups"), 0);
}

TEST_F(BrowserTest, AnErrorStatusIsReportedByTheCatalogueClient) {
    LoopbackServer failing;
    // Stands in for the catalogue's endpoint with a fixed error answer; the route is added before
    // the server starts to serve.
    failing.routes().Post("/api/mockups", [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("down for maintenance", "text/plain");
    });
    failing.start();
    Browser browser(servicesAt(failing.url()));
    EXPECT_FALSE(browser.appear());
    EXPECT_TRUE(browser.model->showErrorAlert());
    // An ASSERT, because without such a signal the loop below would check nothing and still pass.
    ASSERT_EQ(countSignals("load_mockups_error"), 1);
    for (const auto& [name, parameters] : sentSignals()) {
        if (name == "load_mockups_error") {
            // Signal parameters are texts, so the status is compared as one; the error carries the
            // body of the answer.
            EXPECT_EQ(parameters.at("statusCode"), "503");
            EXPECT_EQ(parameters.at("error"), "down for maintenance");
        }
    }
}

TEST_F(BrowserTest, RetrySucceedsOnceTheServiceIsUp) {
    // The port is chosen up front because the services keep the URL they were made with: the
    // server has to come up later at that very address.
    const int port = unusedLoopbackPort();
    Browser browser(servicesAt("http://127.0.0.1:" + std::to_string(port)));
    ASSERT_FALSE(browser.appear());
    ASSERT_TRUE(browser.model->showErrorAlert());
    // Closes the alert as a user would, so the check at the end shows that the retry did not raise
    // it again.
    browser.model->setShowErrorAlert(false);

    // Replaces the server from SetUp with one on the chosen port, serving the same catalogue.
    startServer(port);
    ASSERT_TRUE(browser.retry());
    EXPECT_EQ(browser.listed(), (Ids{"phone-duo", "phone-clear"}));
    // The failed attempt was not counted, so the successful retry is launch number one and brings
    // up the intro.
    EXPECT_EQ(browser.model->launchCount(), 1);
    EXPECT_TRUE(browser.model->showIntro());
    EXPECT_FALSE(browser.model->showErrorAlert());
}

TEST_F(BrowserTest, AFailedReloadKeepsThePreviousCatalogue) {
    Browser browser(services());
    ASSERT_TRUE(browser.appear());
    // Stops the server, so the address that has just worked no longer answers.
    m_server.reset();
    EXPECT_FALSE(browser.retry());
    // The failed reload must touch neither the loaded mockups nor the count: both stay as the
    // first load left them.
    EXPECT_EQ(browser.config->mockupCount(), 4);
    EXPECT_EQ(browser.listed(), (Ids{"phone-duo", "phone-clear"}));
    EXPECT_EQ(browser.model->launchCount(), 1);
}

TEST_F(BrowserTest, DismissingTheIntroAndTheLayoutChoiceAreStored) {
    {
        Browser browser(services());
        ASSERT_TRUE(browser.appear());
        ASSERT_TRUE(browser.model->showIntro());
        browser.model->dismissIntro();
        EXPECT_FALSE(browser.model->showIntro());
        EXPECT_TRUE(browser.model->hasShownIntro());
        browser.model->toggleLayout();
        EXPECT_TRUE(browser.model->useList());
    }
    Browser restarted(services());
    // Checked before appear(): both choices are read from the preferences when the model is built,
    // with no need for the catalogue.
    EXPECT_TRUE(restarted.model->hasShownIntro());
    EXPECT_TRUE(restarted.model->useList());
    ASSERT_TRUE(restarted.appear());
    EXPECT_FALSE(restarted.model->showIntro());
}

TEST(IntroClaim, NamesNoMoreMockupsThanTheCatalogueHolds) {
    // The cases sit on the edges of the wording: singular at 1 only, the exact number up to and
    // including 300, and "over 300" from 301.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "Access 0 HD mockups"},          {1, "Access 1 HD mockup"},
        {18, "Access 18 HD mockups"},        {300, "Access 300 HD mockups"},
        {301, "Access over 300 HD mockups"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(mockupCountClaim(count).toStdString(), text) << count;
    }
}

TEST_F(BrowserTest, TheIntroCountsTheLoadedMockups) {
    // Uses the whole app model, since the intro and the browser are separate view models and the
    // number has to pass from one to the other.
    AppModel app(services());
    QSignalSpy loaded(app.browser(), &MockupsViewModel::loadFinished);
    app.browser()->appear();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    // The browsing catalogue has four records, so the text is "Access 4 HD mockups"; taking the
    // size from the catalogue keeps the test right when records are added.
    EXPECT_EQ(app.intro()->index(0).data(IntroViewModel::TextRole).toString().toStdString(),
              "Access " + std::to_string(browsingCatalogue().size()) + " HD mockups");
}

TEST_F(BrowserTest, ListModelsKeepTheirContract) {
    const ModelWarnings warnings;
    Browser browser(services());
    IntroViewModel intro;
    // The testers are attached before the load, so they check the models' signals and rows while
    // the lists are filled and refiltered, not just at the end.
    const QAbstractItemModelTester mockupsTester(browser.model->filteredMockups(),
                                                 ModelWarnings::kMode);
    const QAbstractItemModelTester chipsTester(browser.model->subCategories(),
                                               ModelWarnings::kMode);
    const QAbstractItemModelTester introTester(&intro, ModelWarnings::kMode);

    ASSERT_TRUE(browser.appear());
    for (int segment = 1; segment <= 6; ++segment) {
        browser.model->selectCategory(segment);
        // Six toggles switch the watch on at odd segments and off at even ones. At segment 4 its
        // own row is listed while the flag changes; at segment 6 it is a favourite from segment 5,
        // so switching it off removes its row from the list shown.
        browser.model->toggleFavorite("watch");
    }
    browser.model->selectCategory(1);
    browser.model->tapSubCategory("transparent");
    browser.config->setSearchText("two");
    // The "transparent" chip has filtered out phone-duo, so this toggles a mockup that has no row
    // in the list.
    browser.model->toggleFavorite("phone-duo");
    EXPECT_EQ(intro.rowCount(), 6);
    EXPECT_TRUE(warnings.messages().empty()) << warnings.text();
}

}  // namespace
}  // namespace corvisto::testing
