// Export: the file's name and kind by transparency, its size, the duration text, the private
// folder, and a failed write that must share nothing.
#include <sys/stat.h>

#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

#include "EditorSupport.h"
#include "common/ReadFile.h"
#include "editor/ExportFile.h"
#include "editor/FileChoice.h"
#include "platform/Resources.h"
#include "render/Renderer.h"

namespace corvisto::testing {
namespace {

// Checks the export from its small helpers up to whole runs through an editor. The fixture tests
// serve the sample, give the exporter a folder under the test's home, load an editor and then call
// exportNow(), which waits for the end signal. The result is read from the exporter's state, the
// file on disk, the editor's alert and the signals sent. The preview's render size must come back
// after an export, whether it succeeded or not.
TEST(ExportFileTest, NameFollowsTransparency) {
    EXPECT_EQ(exportFileName(true), "mockup.png");
    EXPECT_EQ(exportFileName(false), "mockup.jpg");
}

TEST(ExportFileTest, ExportSizeIsTheFrameCappedAt4000) {
    struct Case {
        SizeD frame;
        double expected;
    };
    // The longer side counts, whichever it is: 800 x 1200 gives 1200 by its height, and 5000 x
    // 3000 gives 4000 because of the cap.
    for (const Case& c : std::vector<Case>{{{5000, 3000}, 4000},
                                           {{1200, 800}, 1200},
                                           {{800, 1200}, 1200},
                                           {{4000, 4000}, 4000},
                                           {{3000, 5000}, 4000}}) {
        EXPECT_EQ(RenderGeometry::exportRenderSize(c.frame), c.expected)
            << c.frame.width << "x" << c.frame.height;
    }
}

TEST(ExportFileTest, DurationHasTwoDecimals) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The double nearest to 2.005 lies just below it, so two decimals give 2.00, while 12.999
    // rounds up and carries over to 13.00.
    for (const Case& c : std::vector<Case>{{3.14159, "3.14 seconds"},
                                           {0, "0.00 seconds"},
                                           {2.005, "2.00 seconds"},
                                           {12.999, "13.00 seconds"}}) {
        EXPECT_EQ(exportDurationText(c.seconds), c.text);
    }
}

TEST(ExportFileTest, FolderIsMadePrivateAndASymbolicLinkIsRefused) {
    const TempDir home;
    const auto folder = home.path() / "exports";
    ASSERT_TRUE(preparePrivateFolder(folder));
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: 0700 lets the owner
    // in and nobody else.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A folder someone left open is narrowed.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    // A folder that exists already is no error; the same call takes it from 0777 back to 0700.
    ASSERT_TRUE(preparePrivateFolder(folder));
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // The link leads to a folder that was accepted a moment ago, so being a link is what gets it
    // refused.
    const auto link = home.path() / "link";
    std::filesystem::create_directory_symlink(folder, link);
    EXPECT_FALSE(preparePrivateFolder(link));
}

class ExportTest : public EditorFixture {
protected:
    /// Exports and waits; whether the export shared a file.
    static bool exportNow(MockupDetailsViewModel& editor) {
        // The spy must exist before the export starts, or an early signal would be missed.
        QSignalSpy finished(&editor, &MockupDetailsViewModel::exportFinished);
        editor.exportMockup();
        if (!waitFor([&] { return finished.count() > 0; }, 60000)) {
            ADD_FAILURE() << "the export did not end";
            return false;
        }
        // The first argument of the first signal tells whether the export succeeded.
        return finished.at(0).at(0).toBool();
    }

    std::filesystem::path exportFolder() const { return m_home.path() / "exports"; }
};

TEST_F(ExportTest, WritesThePictureAtFrameSizeByTransparency) {
    serveSample();
    struct Case {
        std::string id;
        const char* file;
        QByteArray format;
        bool alpha;
    };
    // One transparent and one opaque mockup go through the same steps, so the file's name, format
    // and alpha channel can differ by transparency alone.
    for (const Case& c : std::vector<Case>{{"iphone-14-pro", "mockup.png", "png", true},
                                           {"iphone-12-desk", "mockup.jpg", "jpeg", false}}) {
        auto editor = this->editor(c.id);
        editor->exporter()->setExportFolder(exportFolder());
        ASSERT_TRUE(appear(*editor));
        // The user's own picture by the card's action, and a gradient behind the mockup.
        const QString screen =
            editor->pictures()
                ->screenSlots()
                ->data(editor->pictures()->screenSlots()->index(0), ScreenSlotModel::LayerIdRole)
                .toString();
        // The first star takes the value out of the load's result, the second reaches the bytes it
        // shares.
        ASSERT_TRUE(editor->pictures()->putPicture(screen, **loadResource("wave3.jpg")));
        editor->mockupSection()->setBackgroundKind(
            MockupSectionViewModel::BackgroundKind::Gradient);
        ASSERT_TRUE(settle(*editor));
        // The export renders at a size of its own, so the preview's size is noted here and
        // compared afterwards.
        const double before = editor->configuration().maxRenderSize;
        ASSERT_TRUE(exportNow(*editor)) << c.id;

        const auto file = exportFolder() / c.file;
        EXPECT_EQ(editor->exporter()->exportedFile(),
                  QUrl::fromLocalFile(QString::fromStdString(file)));
        EXPECT_TRUE(editor->exporter()->showSharePanel());
        QImageReader reader(QString::fromStdString(file));
        EXPECT_EQ(reader.format(), c.format) << c.id;
        const QImage written = reader.read();
        ASSERT_FALSE(written.isNull()) << c.id;
        // The expected longer side is the frame's longer side, at most 4000, the same rule as in
        // exportRenderSize(). Comparing longer sides works for upright and wide frames alike.
        const QSize frame = editor->info()->frameSize();
        EXPECT_EQ(std::max(written.width(), written.height()),
                  std::min(std::max(frame.width(), frame.height()), 4000))
            << c.id;
        EXPECT_EQ(written.hasAlphaChannel(), c.alpha) << c.id;
        if (c.alpha) {
            // depth() counts the bits of a whole pixel: four components of 16 bits make 64.
            EXPECT_EQ(written.depth(), 64) << "16 bits per component";
        }
        EXPECT_EQ(editor->configuration().maxRenderSize, before);
        EXPECT_FALSE(m_config.isLoading());
    }
    // Counting after the loop covers both mockups, one signal for each export.
    int exports = 0;
    for (const auto& [name, parameters] : sentSignals()) {
        if (name == "export_mockup") {
            ++exports;
            EXPECT_TRUE(parameters.at("duration").ends_with(" seconds"));
            EXPECT_TRUE(parameters.contains("mockupId"));
        }
    }
    EXPECT_EQ(exports, 2);
}

TEST_F(ExportTest, AFailedWriteShowsTheAlertAndSharesNothing) {
    serveSample();
    auto editor = this->editor("iphone-12-desk");
    editor->exporter()->setExportFolder(exportFolder());
    ASSERT_TRUE(appear(*editor));
    ASSERT_TRUE(exportNow(*editor));
    const QUrl first = editor->exporter()->exportedFile();
    // The first export opened the share panel. Closing it here means that a panel found open later
    // must come from the failed export.
    editor->exporter()->setShowSharePanel(false);

    // The folder can no longer be written (a file stands in its place, which stops root as
    // well as anyone): the earlier picture must not be shared again.
    std::filesystem::rename(exportFolder(), m_home.path() / "earlier");
    std::ofstream(exportFolder()) << "not a folder";
    EXPECT_FALSE(exportNow(*editor));
    EXPECT_TRUE(editor->showRenderErrorAlert());
    EXPECT_FALSE(editor->exporter()->showSharePanel());
    // The address is still that of the first export, although its file has moved away; a failed
    // export puts no new one in its place.
    EXPECT_EQ(editor->exporter()->exportedFile(), first);
    EXPECT_FALSE(m_config.isLoading());
    // The larger export size must not stay behind after a failure, or the next previews would be
    // rendered with it.
    EXPECT_EQ(editor->configuration().maxRenderSize, 1400.0);
}

TEST_F(ExportTest, ARenderWithoutAnImageSendsTheFailureSignal) {
    serveSample();
    auto editor = this->editor("iphone-13");
    editor->exporter()->setExportFolder(exportFolder());
    ASSERT_TRUE(appear(*editor));
    // A screen picture that does not decode makes the render fail.
    editor->edit([](MockupRenderConfiguration& c) {
        // The bytes go straight into the configuration because putPictureFile() refuses what is
        // not a picture, and they would then not reach the render.
        c.layersConfigDictionary.begin()->second.data = makeSharedBytes({1, 2, 3});
    });
    EXPECT_FALSE(exportNow(*editor));
    EXPECT_TRUE(editor->showRenderErrorAlert());
    EXPECT_EQ(countSignals("render_mockup_failed"), 1);
    // A failed render is reported under its own name and must not count as an export as well.
    EXPECT_EQ(countSignals("export_mockup"), 0);
    EXPECT_EQ(editor->configuration().maxRenderSize, 1400.0);
}

TEST_F(ExportTest, SaveToPicturesMakesAMissingFolderAndNamesTheFileAfterTheMockup) {
    serveSample();
    auto editor = this->editor("iphone-12-desk");
    editor->exporter()->setExportFolder(exportFolder());
    ASSERT_TRUE(appear(*editor));
    // With no export made yet there is no file to copy, so the save reports false.
    EXPECT_FALSE(editor->exporter()->saveToPictures()) << "saved before anything was exported";
    ASSERT_TRUE(exportNow(*editor));
    const std::filesystem::path pictures =
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
    // Starting without the folder shows that the save makes it, and leaves nothing but the two
    // saves for the listing below to find.
    std::filesystem::remove_all(pictures);

    ASSERT_TRUE(editor->exporter()->saveToPictures());
    ASSERT_TRUE(editor->exporter()->saveToPictures()) << "a second save must not replace the first";
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
        saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 2u);
    // Comparing all bytes shows that a save copies the exported file and does not encode the
    // picture again.
    const ByteVector exported = readFileContents(exportFolder() / "mockup.jpg").value();
    for (const auto& file : saved) {
        const std::string name = file.filename().string();
        // The " 20" is the start of the year, so the check does not depend on the clock. The rest
        // of the name is left open, since a second save within the same second gets a number.
        EXPECT_TRUE(name.starts_with(editor->mockup().title + " 20")) << name;
        EXPECT_TRUE(name.ends_with(".jpg")) << name;
        EXPECT_EQ(readFileContents(file).value_or(ByteVector{}), exported) << name;
    }
    const QString message = editor->exporter()->savedMessage();
    EXPECT_TRUE(message.startsWith("Saved to " + QString::fromStdString(pictures.string() + "/")))
        << message.toStdString();
    // "Saved to " is nine characters long, so mid(9) leaves the path.
    EXPECT_TRUE(std::filesystem::exists(message.mid(9).toStdString())) << message.toStdString();

    // The next export has not been saved anywhere yet.
    ASSERT_TRUE(exportNow(*editor));
    EXPECT_EQ(editor->exporter()->savedMessage(), "");
}

TEST_F(ExportTest, SaveAsStartsInTheLastFolderSavedToWhileItExists) {
    serveSample();
    auto editor = this->editor("iphone-12-desk");
    editor->exporter()->setExportFolder(exportFolder());
    ASSERT_TRUE(appear(*editor));
    ASSERT_TRUE(exportNow(*editor));
    EXPECT_EQ(editor->exporter()->saveFolder(), FileChoice::picturesFolder());

    // Nothing in the test creates this folder, so saveExportAs() has to make both levels of it.
    const auto folder = m_home.path() / "shared" / "mockups";
    QSignalSpy moved(editor->exporter(), &MockupExporter::saveFolderChanged);
    ASSERT_TRUE(editor->exporter()->saveExportAs(
        QUrl::fromLocalFile(QString::fromStdString((folder / "poster.jpg").string()))));
    EXPECT_EQ(moved.count(), 1);
    const QUrl remembered = QUrl::fromLocalFile(QString::fromStdString(folder.string()));
    EXPECT_EQ(editor->exporter()->saveFolder(), remembered);
    // The suggestion joins the remembered folder with the export's own name, mockup.jpg, and not
    // with the "poster.jpg" chosen last.
    EXPECT_EQ(editor->exporter()->suggestedSaveFile(),
              QUrl::fromLocalFile(QString::fromStdString((folder / "mockup.jpg").string())));
    // The next editor, as after a restart, starts there too.
    EXPECT_EQ(this->editor("iphone-13")->exporter()->saveFolder(), remembered);

    // Whether the folder exists is looked up on reading: once it is gone, saveFolder() falls back
    // to Pictures without another save.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(editor->exporter()->saveFolder(), FileChoice::picturesFolder());
}

}  // namespace
}  // namespace corvisto::testing
