// The editor's view model against the real catalogue server: load, seed, previews, favourites,
// reset and the load failure.
#include <QSignalSpy>

#include "EditorSupport.h"
#include "ModelWarnings.h"
#include "common/TestCatalogue.h"
#include "platform/ImageCache.h"
#include "platform/ImageDownloader.h"
#include "platform/KeyValueStore.h"
#include "platform/Resources.h"

namespace corvisto::testing {
namespace {

// Runs the editor's view model through whole sessions: a catalogue is served, an editor is made
// for one mockup, it appears, and the test waits for its previews to settle before reading the
// result. The catalogue has to be served before the editor loads, and the wait matters because
// loading and rendering finish later, through the event loop. Results are read from the editor's
// configuration and previews, and from what the fixture shares with it: the window's loading flag,
// the store, the image cache and the recorded signals.
class MockupDetailsViewModelTest : public EditorFixture {};

// Loads each resource once and keeps it for the whole run. The returned reference stays valid when
// later names are added, since a std::map doesn't move its elements.
const ByteVector& resourceBytes(const std::string& name) {
    static std::map<std::string, ByteVector> loaded;
    if (!loaded.contains(name)) {
        loaded[name] = **loadResource(name);
    }
    return loaded[name];
}

TEST_F(MockupDetailsViewModelTest, FirstAppearanceLoadsSeedsAndRendersOnce) {
    serveSample();
    auto editor = this->editor("iphone-14-pro");
    QSignalSpy loading(&m_config, &MockupViewConfig::isLoadingChanged);
    ASSERT_TRUE(appear(*editor));
    ASSERT_TRUE(settle(*editor));

    EXPECT_FALSE(m_config.isLoading());
    EXPECT_EQ(loading.count(), 2);  // set, then cleared after the first preview
    EXPECT_TRUE(editor->previews()->hasPreview());
    // One render although the load, the seeded picture and the colour all change what is drawn.
    EXPECT_EQ(editor->previews()->renderCount(), 1);
    EXPECT_EQ(editor->loadProgress(), 1.0);
    ASSERT_EQ(editor->configuration().layersConfigDictionary.size(), 1u);
    EXPECT_EQ(*editor->configuration().layersConfigDictionary.begin()->second.data,
              resourceBytes("wave1.jpg"));
    EXPECT_EQ(countSignals("view_mockup"), 1);

    // A second appearance keeps everything: no load, no seed, no signal.
    editor->edit([](MockupRenderConfiguration& c) {
        // An edit that seeding anew would overwrite, so finding it after the second appearance
        // shows that the configuration was kept.
        c.layersConfigDictionary.begin()->second.aspectFill = true;
    });
    ASSERT_TRUE(settle(*editor));
    // Created after the first load has finished, so it counts only what the second appearance
    // causes.
    QSignalSpy finished(editor.get(), &MockupDetailsViewModel::loadFinished);
    editor->appear();
    ASSERT_TRUE(settle(*editor));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(editor->configuration().layersConfigDictionary.begin()->second.aspectFill);
    EXPECT_EQ(countSignals("view_mockup"), 1);
    // The first preview and the aspectFill edit make two; a third would mean that appearing again
    // had rendered.
    EXPECT_EQ(editor->previews()->renderCount(), 2);
}

// The tabs arrive as variants holding the enum, and are turned into titles in their order, so a
// comparison also catches a tab in the wrong place.
QStringList tabTitles(const MockupDetailsViewModel& editor) {
    QStringList titles;
    for (const QVariant& tab : editor.tabs()->tabs()) {
        titles.append(EditorTabs::title(tab.value<EditorTabs::Tab>()));
    }
    return titles;
}

TEST_F(MockupDetailsViewModelTest, TabsAndColourFollowTheColourVariations) {
    serveSample();
    struct Case {
        std::string id;
        QStringList tabs;
        QString color;
        int thumbnails;
    };
    // One mockup with colour variations and one without: the first gets the "Colors" tab and
    // starts on its first variation's colour, the second has neither the tab nor a colour.
    const std::vector<Case> cases = {
        {"iphone-14-pro",
         {"Info", "Colors", "Mockup", "Layers"},
         QString::fromStdString(mockup("iphone-14-pro").colorVariations.front().color),
         4},
        {"iphone-12-desk", {"Info", "Mockup", "Layers"}, "", 0},
    };
    for (const Case& c : cases) {
        auto editor = this->editor(c.id);
        ASSERT_TRUE(appear(*editor)) << c.id;
        EXPECT_EQ(tabTitles(*editor), c.tabs) << c.id;
        EXPECT_EQ(editor->tabs()->selected(), EditorTabs::Tab::Layers) << c.id;
        EXPECT_EQ(editor->colors()->color(), c.color) << c.id;
        int thumbnails = 0;
        // Read straight from the cache under the variation's id, which shows that the load had
        // stored the thumbnails by the time it finished.
        const auto cache = services().downloader->cache();
        for (const ColorVariation& variation : mockup(c.id).colorVariations) {
            const auto bytes = cache->bytes(variation.id);
            ASSERT_TRUE(bytes) << variation.id;
            const QImage thumbnail =
                QImage::fromData((*bytes)->data(), static_cast<int>((*bytes)->size()));
            // The longer side is what is fixed, so both 200 × 120 and 120 × 200 would pass.
            EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 200) << variation.id;
            ++thumbnails;
        }
        // For the mockup without variations the loop never runs, and the count has to stay 0.
        EXPECT_EQ(thumbnails, c.thumbnails);
        // The tab list keeps one "Colors" however often the screen appears.
        editor->appear();
        EXPECT_EQ(tabTitles(*editor), c.tabs) << c.id;
    }
}

TEST_F(MockupDetailsViewModelTest, ScreenAndSwatchListsKeepTheModelContract) {
    serveSample();
    // Declared before the testers, so it is destroyed after them and can still take the messages
    // they send.
    const ModelWarnings warnings;
    auto editor = this->editor("iphone-14-pro");
    ScreenSlotModel* screens = editor->pictures()->screenSlots();
    // The testers are attached before the editor appears, so the first filling of both lists is
    // checked as well as the later changes.
    const QAbstractItemModelTester screensTester(screens, ModelWarnings::kMode);
    const QAbstractItemModelTester swatchesTester(editor->colors()->swatches(),
                                                  ModelWarnings::kMode);
    ASSERT_TRUE(appear(*editor));
    ASSERT_GT(screens->rowCount(), 0);
    const auto thumbnail = [&] {
        return screens->data(screens->index(0), ScreenSlotModel::ThumbnailRole).value<QImage>();
    };
    ASSERT_TRUE(waitFor([&] { return !thumbnail().isNull(); }));

    const QString first = screens->data(screens->index(0), ScreenSlotModel::LayerIdRole).toString();
    // A QImage's cacheKey identifies its contents, so a different key shows that the thumbnail was
    // replaced without comparing pixels.
    const qint64 placeholder = thumbnail().cacheKey();
    ASSERT_TRUE(editor->pictures()->putPicture(first, tinyPng()));
    ASSERT_TRUE(waitFor([&] { return thumbnail().cacheKey() != placeholder; }));
    editor->pictures()->setScreenFillMode(first, ScreenSlotModel::FillMode::AspectFill);
    editor->colors()->setColor(
        QString::fromStdString(mockup("iphone-14-pro").colorVariations.back().color));
    // Resetting after a new picture, fill mode and colour puts the lists through another round of
    // changes while the testers still watch.
    editor->reset();
    ASSERT_TRUE(settle(*editor));
    EXPECT_TRUE(warnings.messages().empty()) << warnings.text();
}

TEST_F(MockupDetailsViewModelTest, ScreensBeyondThePlaceholdersShowTheFirst) {
    serveGenerated({{"six", "Six Screens", "multiple-devices", {}, 6, true, {}}});
    auto editor = this->editor("six");
    ASSERT_TRUE(appear(*editor));
    const auto& dictionary = editor->configuration().layersConfigDictionary;
    ASSERT_EQ(dictionary.size(), 6u);
    // Screen n is the n-th by zIndex, highest first: the generated screen i has zIndex i + 1.
    for (int n = 1; n <= 6; ++n) {
        // Screen 1 is six-screen5 with zIndex 6, and screen 6 is six-screen0 with zIndex 1.
        const std::string layerId = "six-screen" + std::to_string(6 - n);
        // There are five placeholders, so screens 1 to 5 get wave1 to wave5 and screen 6 falls
        // back to wave1.
        const std::string expected = n <= 5 ? "wave" + std::to_string(n) + ".jpg" : "wave1.jpg";
        EXPECT_EQ(*dictionary.at(layerId).data, resourceBytes(expected)) << layerId;
    }
}

TEST_F(MockupDetailsViewModelTest, AMockupWithoutScreensRendersNothingAndLoadsOnEveryAppearance) {
    serveGenerated({{"bare", "No Screens", "watch", {}, 0, true, {}}});
    auto editor = this->editor("bare");
    ASSERT_TRUE(appear(*editor));
    EXPECT_FALSE(m_config.isLoading());
    EXPECT_TRUE(editor->configuration().layersConfigDictionary.empty());
    EXPECT_FALSE(editor->previews()->hasPreview());
    // With no screens the configuration is still empty after the first load, so this appearance
    // loads again and sends a second view_mockup, unlike a mockup whose screens were seeded.
    ASSERT_TRUE(appear(*editor));
    EXPECT_EQ(editor->previews()->renderCount(), 0);
    EXPECT_EQ(countSignals("view_mockup"), 2);
}

TEST_F(MockupDetailsViewModelTest, EditsDuringARenderEndInExactlyOneMoreRenderWithTheNewest) {
    serveSample();
    auto editor = this->editor("iphone-14-pro");
    ASSERT_TRUE(appear(*editor));
    ASSERT_TRUE(settle(*editor));
    editor->mockupSection()->setBackgroundKind(MockupSectionViewModel::BackgroundKind::Color);
    // Waits until a render is under way, so that the edits below arrive during it and not before
    // it starts.
    ASSERT_TRUE(waitFor([&] { return editor->previews()->isRendering(); }));
    const int before = editor->previews()->renderCount();

    // Ten edits while that render runs; the last one is pure green.
    for (int i = 0; i < 10; ++i) {
        // The first nine colours run from (0, 0, 200) to (160, 0, 200) and none has any green, so
        // a green pixel can only come from the last edit.
        editor->mockupSection()->setBackgroundColor(i == 9 ? QColor(0, 255, 0)
                                                           : QColor(i * 20, 0, 200));
    }
    ASSERT_TRUE(settle(*editor));

    // The running render, unless the first edit stopped it as superseded, then one more.
    const int shown = editor->previews()->renderCount() - before;
    EXPECT_TRUE(shown == 1 || shown == 2) << shown << " renders shown";
    // The top left pixel shows the background, and its colour proves that the final render used
    // the newest edit and not one from the middle.
    EXPECT_EQ(pixelAt(editor->previews()->preview(), 0, 0), (Pixel{0, 255, 0, 255}));
}

TEST_F(MockupDetailsViewModelTest, ResetRestoresPlaceholdersAndTheFirstColourButKeepsTheTab) {
    serveSample();
    auto editor = this->editor("iphone-14-pro");
    ASSERT_TRUE(appear(*editor));
    // The key is copied, because reset fills the dictionary again and the same screen has to be
    // found in it afterwards.
    const std::string screenId = editor->configuration().layersConfigDictionary.begin()->first;
    // A picture other than the seeded wave1, so that the placeholder's return can be told from no
    // change.
    const auto picture = makeSharedBytes(resourceBytes("wave3.jpg"));
    editor->edit([&](MockupRenderConfiguration& c) {
        c.layersConfigDictionary.at(screenId).data = picture;
        c.textLayers.emplace_back();
        c.flip = true;
    });
    // The last variation's colour, so that going back to the first is a visible change.
    editor->colors()->setColor(
        QString::fromStdString(mockup("iphone-14-pro").colorVariations.back().color));
    editor->tabs()->setSelected(EditorTabs::Tab::Mockup);
    ASSERT_TRUE(settle(*editor));

    editor->reset();
    // The screens may be seeded only some time after reset returns; until then the dictionary is
    // empty and at(screenId) below would throw.
    ASSERT_TRUE(waitFor([&] { return !editor->configuration().layersConfigDictionary.empty(); }));
    ASSERT_TRUE(settle(*editor));
    const auto& configuration = editor->configuration();
    EXPECT_EQ(*configuration.layersConfigDictionary.at(screenId).data, resourceBytes("wave1.jpg"));
    EXPECT_TRUE(configuration.textLayers.empty());
    EXPECT_FALSE(configuration.flip);
    EXPECT_EQ(editor->colors()->color(),
              QString::fromStdString(mockup("iphone-14-pro").colorVariations.front().color));
    EXPECT_EQ(editor->tabs()->selected(), EditorTabs::Tab::Mockup);
}

TEST_F(MockupDetailsViewModelTest, TappingTheStarTwiceLeavesTheFavouritesAsTheyWere) {
    serveSample();
    auto editor = this->editor("iphone-13");
    // Another mockup is already a favourite, so the test also sees that toggling appends to the
    // list and removes only its own id.
    ASSERT_TRUE(services().store->setTextList(KeyValueStore::kFavoritesKey, {"watch-ultra"}));
    editor->appear();
    EXPECT_FALSE(editor->favorite()->isFavorite());

    editor->favorite()->toggle();
    EXPECT_TRUE(editor->favorite()->isFavorite());
    EXPECT_EQ(services().store->textList(KeyValueStore::kFavoritesKey),
              (std::vector<std::string>{"watch-ultra", "iphone-13"}));
    editor->favorite()->toggle();
    EXPECT_FALSE(editor->favorite()->isFavorite());
    EXPECT_EQ(services().store->textList(KeyValueStore::kFavoritesKey),
              (std::vector<std::string>{"watch-ultra"}));

    const SignalParameters parameters{{"mockupId", "iphone-13"}, {"title", "iPhone 13"}};
    std::vector<std::pair<std::string, SignalParameters>> favourites;
    for (const auto& signal : sentSignals()) {
        // The appearance sends signals of its own, so only those about favourites are kept, in the
        // order they were sent.
        if (signal.first.find("favorites") != std::string::npos) {
            favourites.push_back(signal);
        }
    }
    EXPECT_EQ(favourites, (std::vector<std::pair<std::string, SignalParameters>>{
                              {"add_mockup_to_favorites", parameters},
                              {"remove_mockup_to_favorites", parameters}}));
    // The editor appeared without the test waiting for it, so the load is left to finish here
    // before the editor is destroyed.
    ASSERT_TRUE(waitFor([&] { return !m_config.isLoading(); }));
}

TEST_F(MockupDetailsViewModelTest, AFailedPrefetchShowsTheAlertAndRetryRecovers) {
    // The last argument leaves the pictures unwritten, so the load has a catalogue entry but no
    // images to fetch until writeGeneratedImages runs.
    serveGenerated({{"phone", "Phone", "smartphone", {}, 1, true, {"#FFFFFF"}}}, false);
    auto editor = this->editor("phone");
    EXPECT_FALSE(appear(*editor));
    EXPECT_TRUE(editor->showErrorAlert());
    EXPECT_FALSE(m_config.isLoading());
    EXPECT_TRUE(editor->configuration().layersConfigDictionary.empty());

    writeGeneratedImages();
    // Lowered by hand as if the user had closed the alert, so the check after the retry shows that
    // it was not raised again.
    editor->setShowErrorAlert(false);
    // Created after the failed load, so its first entry belongs to the retry; the signal's
    // argument tells whether the load succeeded.
    QSignalSpy finished(editor.get(), &MockupDetailsViewModel::loadFinished);
    editor->loadMockup();
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(editor->showErrorAlert());
    EXPECT_EQ(editor->configuration().layersConfigDictionary.size(), 1u);
    EXPECT_TRUE(editor->previews()->hasPreview());
}

TEST_F(MockupDetailsViewModelTest, LeavingDuringALoadReleasesTheWindow) {
    serveSample();
    auto editor = this->editor("imac-24");
    editor->appear();
    EXPECT_TRUE(m_config.isLoading());
    // Destroys the view model, unlike editor->reset(), which restores the mockup's defaults. The
    // loading flag belongs to the fixture and outlives the editor, so an editor that left it set
    // would keep the window in its loading state.
    editor.reset();
    EXPECT_FALSE(m_config.isLoading());
}

}  // namespace
}  // namespace corvisto::testing
