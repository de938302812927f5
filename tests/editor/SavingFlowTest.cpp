// Saving as a user does, in the app's window: Ctrl+S or the share panel's "Save As...", a new
// name typed into Qt's own file dialog, the question before a file is replaced, and a failure
// the user is told about while the old file stays whole.
#include <sys/stat.h>

#include <QFile>
#include <QTest>
#include <filesystem>

#include "AppWindowSupport.h"
#include "common/ReadFile.h"
#include "editor/FileChoice.h"
#include "render/CompositionFile.h"

namespace corvisto::testing {
namespace {

class SavingFlowTest : public AppWindowFixture {
protected:
    static std::filesystem::path pictures() {
        return FileChoice::picturesFolder().toLocalFile().toStdString();
    }

    /// Types `name` into the open save dialog and presses its "Save" button.
    void saveAs(const QString& name) {
        QQuickItem* field = nullptr;
        ASSERT_TRUE(waitFor([&] {
            field = item("fileNameTextField");
            return field && field->isVisible();
        }));
        screenshot("save-dialog");
        // Not "Open": the dialog says what it does.
        ASSERT_TRUE(button("Save")) << "the dialog's button does not read Save";
        typeInto(field, name);
        click(button("Save"));
    }

    /// Answers the question before replacing a file with `answer` ("Replace" or "Cancel").
    void answerReplace(const QString& alert, const QString& answer) {
        ASSERT_TRUE(waitFor([&] { return opened(alert); })) << "no question before replacing";
        screenshot("save-replace-question");
        click(item(alert + (answer == "Replace" ? "Action" : "Cancel")));
        ASSERT_TRUE(waitFor([&] { return closed(alert); }));
    }

    static bool savedFlip(const std::filesystem::path& file) {
        const auto read = readCompositionFile(file);
        EXPECT_TRUE(read) << file;
        return read && read->flip;
    }
};

TEST_F(SavingFlowTest, ACompositionGoesToANewNameAndIsReplacedOnlyWhenTheUserAgrees) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    const auto file = pictures() / "composition-one.json";
    std::filesystem::remove(file);

    click(item("flipButton"));
    ASSERT_TRUE(editor->mockupSection()->flip());
    press(Qt::Key_S, Qt::ControlModifier);
    saveAs("composition-one");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); })) << file;
    EXPECT_TRUE(savedFlip(file));
    EXPECT_TRUE(editor->pictureMessage().isEmpty());

    click(item("flipButton"));
    ASSERT_FALSE(editor->mockupSection()->flip());
    press(Qt::Key_S, Qt::ControlModifier);
    saveAs("composition-one.json");
    answerReplace("saveCompositionReplace", "Cancel");
    EXPECT_TRUE(savedFlip(file)) << "replaced without asking";

    press(Qt::Key_S, Qt::ControlModifier);
    saveAs("composition-one.json");
    answerReplace("saveCompositionReplace", "Replace");
    ASSERT_TRUE(waitFor([&] { return !savedFlip(file); }));
}

TEST_F(SavingFlowTest, TheExportIsSavedAsANewNameAndAFailedSaveSaysWhyAndKeepsTheOldFile) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    click(item("exportButton"));
    QObject* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        panel = popup("sharePanel");
        return panel && panel->property("opened").toBool();
    }));
    const auto exported = editor->exporter()->exportedFile().toLocalFile().toStdString();
    const auto target =
        pictures() / ("export-one" + std::filesystem::path(exported).extension().string());
    std::filesystem::remove(target);
    click(item("saveAsButton"));
    saveAs("export-one");  // the suffix is added
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(target); })) << target;
    EXPECT_EQ(readFileContents(target), readFileContents(exported)) << "not the whole export";
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(target).permissions()), 0666 & ~umask)
        << "a saved picture is not private like the cache";
    ASSERT_TRUE(waitFor([&] { return closed("sharePanel"); }));

    // A folder under the chosen name cannot be replaced by a file: the user is told, and what
    // was there stays.
    const auto folder = pictures() / "taken.jpg";
    std::filesystem::create_directories(folder / "inside");
    click(item("exportButton"));
    ASSERT_TRUE(waitFor([&] { return panel->property("opened").toBool(); }));
    click(item("saveAsButton"));
    saveAs("taken.jpg");
    answerReplace("saveExportReplace", "Replace");
    ASSERT_TRUE(waitFor([&] { return opened("messageAlert"); })) << "the failure was not shown";
    screenshot("save-failed");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_TRUE(panel->property("opened").toBool()) << "the panel closed as if it had worked";
}

}  // namespace
}  // namespace corvisto::testing
