// "Import Frame…" without a window, against the real catalogue server: a picture opened, a
// corner dragged, the frame saved, found in the browser under "My frames" and rendered by the
// editor; a picture without screens gets corners placed by hand.
#include <QSignalSpy>
#include <memory>

#include "AppFixture.h"
#include "app/AppModel.h"
#include "frames/LocalCatalogue.h"
#include "frames/TestFrames.h"
#include "render/ImageEncoding.h"

namespace corvisto::testing {
namespace {

// Drives the frame import through AppModel and its view models, from a drawn picture to a saved
// and rendered frame. Each test builds an AppModel on the fixture's services, hands a picture to
// importFrame() and waits, because the import reports its result later. The longest test loads the
// browser first, then carries one frame through corner edits, saving, the catalogue folder, the
// editor and a second AppModel. The others cover a picture with no screen to find and bytes that
// do not decode.
class ImportFrameTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startServer();
    }

    /// A 600 × 400 transparent picture of a phone whose screen spans (229.6, 49.6) to
    /// (370.4, 350.4), or of a phone seen from the back.
    QString writePicture(const char* name, bool back = false) {
        DeviceArt phone;
        phone.back = back;
        FrameArt art;
        // The screen begins 6 units inside the phone, scaled by 1.6: 220 + 6 × 1.6 = 229.6 across
        // and 40 + 6 × 1.6 = 49.6 down.
        art.devices = {placedUpright(phone, 220, 40, 1.6)};
        const auto drawn = drawFrame(art);
        return QString::fromStdString(m_home.write(name, *encodePng(drawn.picture)).string());
    }

    // Being idle is not enough: a refused picture also ends idle, but with an empty size.
    static bool examined(const ImportFrameViewModel& importer) {
        return waitFor([&] { return !importer.busy() && !importer.pictureSize().isEmpty(); });
    }

    // Corners are in picture pixels and run round the screen, so 0 is the top left and 2 the
    // bottom right.
    static QPointF corner(const ImportFrameViewModel& importer, int screen, int corner) {
        return importer.screens().at(screen).toList().at(corner).toPointF();
    }

    static std::vector<std::string> listed(const MockupsViewModel& browser) {
        std::vector<std::string> ids;
        const MockupListModel& list = *browser.filteredMockups();
        for (int row = 0; row < list.rowCount(); ++row) {
            ids.push_back(
                list.data(list.index(row), MockupListModel::MockupIdRole).toString().toStdString());
        }
        return ids;
    }

    static bool loaded(AppModel& app) {
        // The spy has to exist before appear(), or a signal sent at once would be missed. Its
        // first argument tells whether loading succeeded.
        QSignalSpy finished(app.browser(), &MockupsViewModel::loadFinished);
        app.browser()->appear();
        return waitFor([&] { return finished.count() > 0; }) && finished.at(0).at(0).toBool();
    }
};

TEST_F(ImportFrameTest, ImportAdjustSaveFindInTheBrowserAndRender) {
    AppModel app(services());
    ASSERT_TRUE(loaded(app));
    ImportFrameViewModel& importer = *app.importFrame();
    importer.openFile(QUrl::fromLocalFile(writePicture("Flow Phone.png")));
    ASSERT_TRUE(examined(importer));
    ASSERT_EQ(importer.screens().size(), 1);
    EXPECT_EQ(importer.message(), "Found 1 screen. Drag its corners to adjust it.");
    // The title is the file name without its suffix, and the id saved below follows from it: "Flow
    // Phone" becomes "my-flow-phone".
    EXPECT_EQ(importer.title(), "Flow Phone");
    EXPECT_EQ(importer.category(), "smartphone");
    EXPECT_EQ(importer.categoryNames().at(importer.categoryIndex()), "Phone");
    const QPointF topLeft = corner(importer, 0, 0);
    EXPECT_NEAR(topLeft.x(), 229.6, 1.5);
    EXPECT_NEAR(topLeft.y(), 49.6, 1.5);

    importer.moveCorner(0, 0, topLeft.x() - 3, topLeft.y() - 2);
    EXPECT_EQ(corner(importer, 0, 0), QPointF(topLeft.x() - 3, topLeft.y() - 2));
    importer.moveCorner(0, 2, 900, -5);  // kept inside the picture
    EXPECT_EQ(corner(importer, 0, 2), QPointF(600, 0));
    // Puts the bottom right corner back on the drawn screen, since the clamped point (600, 0) is
    // the picture's top right.
    importer.moveCorner(0, 2, 370.4, 350.4);
    ASSERT_TRUE(importer.canSave());
    QSignalSpy saved(&importer, &ImportFrameViewModel::saved);
    importer.save();
    ASSERT_TRUE(waitFor([&] { return saved.count() > 0; })) << importer.message().toStdString();
    EXPECT_EQ(saved.at(0).at(0).toString(), "my-flow-phone");
    EXPECT_TRUE(importer.pictureSize().isEmpty()) << "the sheet starts afresh";

    // The browser shows it at once, in its category under "My frames".
    EXPECT_EQ(app.config()->selectedCategoryTag(), "smartphone");
    EXPECT_EQ(listed(*app.browser()), std::vector<std::string>{"my-flow-phone"});
    const auto& chips = app.browser()->subCategories()->tags();
    ASSERT_FALSE(chips.empty());
    EXPECT_EQ(chips.back().id, "my-frames");

    const auto entries = frames::LocalCatalogue(appFolder() / "frames").load().value();
    ASSERT_EQ(entries.size(), 1u);
    const auto& corners = *entries[0].layers[1]->cornerPositions;
    // The catalogue stores corners as fractions of the 600 × 400 picture: a corner found at x =
    // 229.6 and moved by -3 is saved as 226.6 / 600, about 0.378.
    EXPECT_DOUBLE_EQ(corners.tl.x, (topLeft.x() - 3) / 600);
    EXPECT_DOUBLE_EQ(corners.tl.y, (topLeft.y() - 2) / 400);

    std::unique_ptr<MockupDetailsViewModel> editor(app.openEditor("my-flow-phone"));
    ASSERT_TRUE(editor);
    QSignalSpy editorLoaded(editor.get(), &MockupDetailsViewModel::loadFinished);
    editor->appear();
    ASSERT_TRUE(waitFor([&] { return editorLoaded.count() > 0; }));
    ASSERT_TRUE(editorLoaded.at(0).at(0).toBool()) << "the frame's own pictures were not read";
    ASSERT_TRUE(waitFor([&] {
        return editor->previews()->hasPreview() && !editor->previews()->isRendering() &&
               !app.config()->isLoading();
    }));

    // The next start lists it beside the service's mockups.
    AppModel restarted(services());
    ASSERT_TRUE(loaded(restarted));
    // The first model already counts the saved frame, so equal totals mean the second one read it
    // back.
    EXPECT_EQ(restarted.config()->mockupCount(), app.config()->mockupCount());
}

TEST_F(ImportFrameTest, WithoutScreensTheUserPlacesTheCornersByHand) {
    AppModel app(services());
    ImportFrameViewModel& importer = *app.importFrame();
    importer.openFile(QUrl::fromLocalFile(writePicture("back.png", true)));
    ASSERT_TRUE(examined(importer));
    EXPECT_TRUE(importer.message().startsWith("No screen found"))
        << importer.message().toStdString();
    EXPECT_TRUE(importer.screens().isEmpty());
    EXPECT_FALSE(importer.canSave());
    importer.addScreen();
    ASSERT_EQ(importer.screens().size(), 1);
    // A new screen starts a quarter of the way in: 600 / 4 = 150 and 400 / 4 = 100.
    EXPECT_EQ(corner(importer, 0, 0), QPointF(150, 100));
    EXPECT_EQ(importer.message(), "1 screen. Drag its corners to adjust it.");
    EXPECT_TRUE(importer.canSave());
    importer.removeScreen(0);
    EXPECT_FALSE(importer.canSave());
    // The full stop matters: it tells this message from the "No screen found" shown after
    // examining the picture.
    EXPECT_TRUE(importer.message().startsWith("No screen.")) << importer.message().toStdString();
}

TEST_F(ImportFrameTest, APictureThatDoesNotDecodeIsRefused) {
    AppModel app(services());
    ImportFrameViewModel& importer = *app.importFrame();
    importer.openBytes(QByteArray("not a picture"), "notes");
    // examined() would not do here, as it also waits for a picture size, which stays empty.
    ASSERT_TRUE(waitFor([&] { return !importer.busy(); }));
    EXPECT_TRUE(importer.message().startsWith("The file is not a picture"));
    EXPECT_TRUE(importer.pictureSize().isEmpty());
}

}  // namespace
}  // namespace corvisto::testing
