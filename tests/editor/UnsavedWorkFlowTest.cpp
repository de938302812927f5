// Unsaved work in the window: leaving the editor asks "Save", "Discard" or "Cancel", and a
// recovery copy written after edits settle is offered by the next launch after a crash.
#include <QTest>
#include <filesystem>

#include "AppWindowSupport.h"
#include "editor/FileChoice.h"
#include "editor/RecoveryCopy.h"

namespace corvisto::testing {
namespace {

using UnsavedWorkFlowTest = AppWindowFixture;

// Goes through the three answers in one session: Cancel keeps the page, Save and Discard both end
// with it gone. The flip made at the start stays unsaved after Cancel, so the second attempt to
// leave must ask again without a new edit.
TEST_F(UnsavedWorkFlowTest, LeavingWithUnsavedChangesAsksFirst) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->hasUnsavedChanges());
    click(item("flipButton"));
    ASSERT_TRUE(editor->hasUnsavedChanges());

    click(item("backButton"));
    ASSERT_TRUE(waitFor([&] { return opened("unsavedAlert"); })) << "left without asking";
    screenshot("unsaved-question");
    click(item("unsavedCancel"));
    ASSERT_TRUE(waitFor([&] { return closed("unsavedAlert"); }));
    EXPECT_TRUE(item("editorPage"));

    // Save, then the editor goes.
    const auto file = FileChoice::picturesFolder().toLocalFile().toStdString() + "/kept.json";
    // A file left from an earlier run would satisfy the exists check below without any save, and
    // could bring up the question about replacing it.
    std::filesystem::remove(file);
    press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return opened("unsavedAlert"); }));
    click(item("unsavedSave"));
    ASSERT_TRUE(waitFor([&] { return closed("unsavedAlert"); }));
    QQuickItem* field = nullptr;
    // The assignment inside the condition looks the field up again on each poll, because it may
    // not exist until the save dialog is up.
    ASSERT_TRUE(waitFor([&] { return (field = item("fileNameTextField")) && field->isVisible(); }));
    // The name is typed without a suffix, yet kept.json is expected, so the save has to add
    // ".json" itself.
    typeInto(field, "kept");
    click(button("Save"));
    ASSERT_TRUE(waitFor([&] { return item("editorPage") == nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(file));

    // Discard leaves at once.
    editor = open(1, "iphone-14-pro", {1180, 820});
    // Opening again gives a new page, so the pointer is replaced and the one from the page that
    // has gone is not used any more.
    ASSERT_TRUE(editor);
    click(item("flipButton"));
    click(item("backButton"));
    ASSERT_TRUE(waitFor([&] { return opened("unsavedAlert"); }));
    click(item("unsavedDiscard"));
    ASSERT_TRUE(waitFor([&] { return item("editorPage") == nullptr; }));
}

TEST_F(UnsavedWorkFlowTest, TheNextLaunchOffersTheWorkACrashLeftBehind) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    click(item("flipButton"));
    // Reads the recovery folder afresh on each call, so it can be polled until the copy appears.
    const auto copies = [&] { return RecoveryCopy::leftBehind(services().recoveryFolder); };
    ASSERT_TRUE(waitFor([&] { return copies().size() == 1; })) << "no recovery copy written";
    EXPECT_EQ(copies().front().mockupId, "iphone-14-pro");

    // This window stays as a killed one would leave things; a second launch finds the copy.
    AppModel relaunched(services());
    // Declared after the model, so it is destroyed first and its window never outlives the model
    // it shows.
    QQmlApplicationEngine engine;
    ASSERT_TRUE(relaunched.loadMainWindow(engine));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    QQuickItem* restore = nullptr;
    // The search starts at the second window's own content, since the first window is still open
    // with an editor page of its own.
    ASSERT_TRUE(waitFor([&] {
        restore = findItem(window->contentItem(), "restoreAlertAction");
        return restore && restore->isVisible();
    })) << "the left-behind work was not offered";
    QTest::qWait(300);  // the alert's opening transition
    // Mouse events need window coordinates: the button's own centre, (40, 20) for one of 80 x 40,
    // is mapped to the scene.
    const QPointF middle = restore->mapToScene(QPointF(restore->width(), restore->height()) / 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, middle.toPoint());
    MockupDetailsViewModel* restored = nullptr;
    // A flip that is on proves the edit came back, as a newly opened editor starts with it off.
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* page = findItem(window->contentItem(), "editorPage");
        restored = page ? page->property("editor").value<MockupDetailsViewModel*>() : nullptr;
        return restored && restored->previews()->hasPreview() && restored->mockupSection()->flip();
    })) << "the work was not restored";
    // Restored work is in no file the user chose, so it must still count as unsaved.
    EXPECT_TRUE(restored->hasUnsavedChanges());
}

}  // namespace
}  // namespace corvisto::testing
