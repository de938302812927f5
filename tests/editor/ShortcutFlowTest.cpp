// The editor's keyboard shortcuts as the keyboard sends them: nothing starts while the loading
// overlay is up, and Ctrl+V finds a screen when no card is picked.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "AppWindowSupport.h"
#include "catalogue/MockupQueries.h"

namespace corvisto::testing {
namespace {

// A clipboard holding one PNG picture of `color`, as an image editor puts it there.
void copyPicture(Qt::GlobalColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData("image/png", bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

using ShortcutFlowTest = AppWindowFixture;

TEST_F(ShortcutFlowTest, NothingStartsWhileAnExportHoldsTheLoadingOverlay) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    const std::string screen = screenLayers(editor->mockup()).front()->id;
    const SharedBytes before = editor->configuration().layersConfigDictionary.at(screen).data;
    copyPicture(Qt::green);
    QSignalSpy exports(editor, &MockupDetailsViewModel::exportFinished);

    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(m_model->config()->isLoading());
    press(Qt::Key_E, Qt::ControlModifier);
    press(Qt::Key_O, Qt::ControlModifier);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return exports.count() > 0; }));
    // A second export would end about as long after the first.
    EXPECT_TRUE(staysFalse([&] { return exports.count() > 1; }, 300));
    EXPECT_FALSE(m_model->config()->isLoading());
    EXPECT_TRUE(item("editorPage")) << "Alt+Left left the editor";
    EXPECT_FALSE(item("fileNameTextField") && item("fileNameTextField")->isVisible());
    EXPECT_FALSE(itemWhere([](QQuickItem* candidate) {
        return candidate->objectName() == "fileDialogListView";
    })) << "a file dialog opened";
    EXPECT_EQ(editor->configuration().layersConfigDictionary.at(screen).data, before);
}

TEST_F(ShortcutFlowTest, PasteWithoutAPickedCardFillsTheScreensInTurn) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro-duo", {1180, 820});
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->pictures()->selectedSlot().isEmpty());
    const auto screens = screenLayers(editor->mockup());
    ASSERT_EQ(screens.size(), 2U);
    const auto picture = [&](std::size_t n) {
        return editor->configuration().layersConfigDictionary.at(screens[n]->id).data;
    };

    const SharedBytes placeholder = picture(0);
    const SharedBytes secondPlaceholder = picture(1);
    copyPicture(Qt::red);
    press(Qt::Key_V, Qt::ControlModifier);
    const SharedBytes first = picture(0);
    ASSERT_NE(first, placeholder) << "Ctrl+V without a picked card did nothing";
    copyPicture(Qt::blue);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(picture(0), first) << "the second paste replaced the first";
    const SharedBytes second = picture(1);
    EXPECT_NE(second, first);
    EXPECT_NE(second, secondPlaceholder);

    // Every screen holds a picture of the user's: screen 1 takes the next one.
    copyPicture(Qt::yellow);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_NE(picture(0), first);
    EXPECT_EQ(picture(1), second);
    EXPECT_TRUE(editor->pictureMessage().isEmpty());
}

}  // namespace
}  // namespace corvisto::testing
