// Files opened with the app, as a file manager hands them over: a composition opens in an
// editor of its own mockup; pictures wait for the next mockup the user opens and fill its
// screens in screen order.
#include <QSignalSpy>
#include <QUrl>

#include "EditorSupport.h"
#include "app/AppModel.h"
#include "catalogue/MockupQueries.h"
#include "platform/Resources.h"

namespace corvisto::testing {
namespace {

class OpenedFilesTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        serveSample();
        m_app = std::make_unique<AppModel>(services());
    }

    /// The browser's first load, after which opened files are acted on.
    void loadCatalogue() {
        QSignalSpy loaded(m_app->browser(), &MockupsViewModel::loadFinished);
        m_app->browser()->appear();
        ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    }

    /// A bundled picture copied to `name` in the fixture's folder, as a user's file.
    QString userPicture(const char* name, const char* resource) const {
        return QString::fromStdString(m_home.write(name, **loadResource(resource)).string());
    }

    std::unique_ptr<AppModel> m_app;
};

TEST_F(OpenedFilesTest, ACompositionOpensInAnEditorOfItsMockupOnceTheCatalogueIsThere) {
    const auto saver = editor("devices-trio");
    ASSERT_TRUE(appear(*saver));
    saver->mockupSection()->setFlip(true);
    const QString file = QString::fromStdString((m_home.path() / "poster.corvisto.json").string());
    ASSERT_TRUE(saver->compositions()->save(QUrl::fromLocalFile(file)));
    ASSERT_TRUE(settle(*saver));

    QSignalSpy opened(m_app.get(), &AppModel::editorOpened);
    m_app->openFiles({file});
    EXPECT_EQ(opened.count(), 0) << "nothing to open it in before the catalogue has loaded";
    loadCatalogue();
    ASSERT_EQ(opened.count(), 1);
    const std::unique_ptr<MockupDetailsViewModel> editor(
        opened.at(0).at(0).value<MockupDetailsViewModel*>());
    EXPECT_EQ(editor->mockupId(), "devices-trio");
    ASSERT_TRUE(appear(*editor));
    EXPECT_TRUE(editor->mockupSection()->flip());
    EXPECT_TRUE(m_app->openMessage().isEmpty()) << m_app->openMessage().toStdString();
    ASSERT_TRUE(settle(*editor));
}

TEST_F(OpenedFilesTest, PicturesFillTheScreensOfTheNextMockupInScreenOrder) {
    loadCatalogue();
    const QString first = userPicture("first.jpg", "wave3.jpg");
    const QString second = userPicture("second.jpg", "wave4.jpg");
    const QString third = userPicture("third.jpg", "wave5.jpg");
    const QString notes = QString::fromStdString(m_home.write("notes.txt", "hello").string());
    m_app->openFiles({first, notes, second, third});
    EXPECT_EQ(m_app->waitingPictureCount(), 3);
    EXPECT_EQ(m_app->openMessage().toStdString(), "Not a picture or a composition: notes.txt");

    const std::unique_ptr<MockupDetailsViewModel> editor(m_app->openEditor("iphone-14-pro-duo"));
    ASSERT_NE(editor, nullptr);
    // Two screens take two pictures; the third waits for the next mockup.
    EXPECT_EQ(m_app->waitingPictureCount(), 1);
    ASSERT_TRUE(appear(*editor));
    const auto screens = screenLayers(editor->mockup());
    ASSERT_EQ(screens.size(), 2u);
    const auto& dictionary = editor->configuration().layersConfigDictionary;
    EXPECT_EQ(*dictionary.at(screens[0]->id).data, **loadResource("wave3.jpg"));
    EXPECT_EQ(*dictionary.at(screens[1]->id).data, **loadResource("wave4.jpg"));
    ASSERT_TRUE(settle(*editor));

    m_app->dropWaitingPictures();
    EXPECT_EQ(m_app->waitingPictureCount(), 0);
}

TEST_F(OpenedFilesTest, ACompositionThatNamesNoKnownMockupIsExplained) {
    loadCatalogue();
    QSignalSpy opened(m_app.get(), &AppModel::editorOpened);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"flip": true})",
         "old.json does not say which mockup it belongs to. Open the mockup, "
         "then open the composition there."},
        {R"({"mockupId": "gone"})", "old.json belongs to a mockup the catalogue does not have."},
        {R"({"mockupId": 3})", "old.json cannot be opened: mockupId: expected a string"},
    };
    for (const auto& [text, message] : cases) {
        m_app->openFiles({QString::fromStdString(m_home.write("old.json", text).string())});
        EXPECT_EQ(m_app->openMessage().toStdString(), message) << text;
    }
    EXPECT_EQ(opened.count(), 0);
}

}  // namespace
}  // namespace corvisto::testing
