// Every picture the user hands in that cannot be used is explained once, in the window: files
// chosen in Qt's own file dialog that are not pictures, empty or too large, and a paste of a
// clipboard without a picture.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <filesystem>
#include <fstream>

#include "AppWindowSupport.h"
#include "catalogue/MockupQueries.h"
#include "editor/FileChoice.h"
#include "editor/SlotPicture.h"

namespace corvisto::testing {
namespace {

// A small JPEG whose header claims 12000 x 12000 pixels: refused before any pixel is decoded.
QByteArray hugeJpegHeader() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    for (qsizetype at : {frame + 5, frame + 7}) {  // height, then width, big-endian
        bytes[at] = static_cast<char>(12000 >> 8);
        bytes[at + 1] = static_cast<char>(12000 & 0xFF);
    }
    return bytes;
}

class PictureMessageTest : public AppWindowFixture {
protected:
    /// The message alert shows `message`; its Cancel closes it and clears the reason.
    void expectMessage(MockupDetailsViewModel& editor, const QString& message,
                       const std::string& shot) {
        ASSERT_TRUE(waitFor([&] { return opened("messageAlert"); })) << "no message shown";
        EXPECT_EQ(popup("messageAlert")->property("message").toString(), message);
        screenshot(shot);
        click(item("messageAlertCancel"));
        // The reason is cleared once the alert's closing transition ends.
        EXPECT_TRUE(waitFor([&] { return editor.pictureMessage().isEmpty(); }));
    }
};

TEST_F(PictureMessageTest, FilesThatAreNoPictureAreExplainedOnce) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    const std::filesystem::path folder = FileChoice::picturesFolder().toLocalFile().toStdString();
    struct Case {
        const char* file;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"notes-renamed.png", "just some words\n", kNotAPictureMessage},
        {"nothing.png", {}, kEmptyPictureMessage},
        {"enormous.jpg", hugeJpegHeader(),
         QString::fromStdString(tooLargePictureMessage(12000, 12000))},
    };
    const QString slot = QString::fromStdString(screenLayers(editor->mockup()).front()->id);
    QQuickItem* card = item("imageCard-" + slot);
    ASSERT_TRUE(card);
    for (const Case& c : cases) {
        std::ofstream(folder / c.file, std::ios::binary).write(c.bytes.constData(), c.bytes.size());
        click(findItem(card, "photoButton"));
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(waitFor([&] {
            entry = itemWhere([&](QQuickItem* candidate) {
                return candidate->objectName().startsWith("fileDialogDelegate") &&
                       candidate->property("file").toUrl().fileName() == c.file;
            });
            return entry != nullptr;
        })) << c.file;
        click(entry);
        click(button("Open"));
        expectMessage(*editor, c.message, std::string("message-") + c.file);
    }
}

TEST_F(PictureMessageTest, PastingAClipboardWithoutAPictureIsExplained) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    auto* text = new QMimeData;
    text->setText("not a picture");
    QGuiApplication::clipboard()->setMimeData(text);
    press(Qt::Key_V, Qt::ControlModifier);
    expectMessage(*editor,
                  "The clipboard holds no picture. Copy a picture or a picture file, then paste "
                  "again.",
                  "message-paste");
}

}  // namespace
}  // namespace corvisto::testing
