// The logo sheet's view model over real pictures and files: opening, picking a picture (taken
// only when it decodes), previews and what "checkmark" and closing hand back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QUrl>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "common/TempDir.h"
#include "layer_editors/LogoEditorViewModel.h"

namespace corvisto::testing {
namespace {

// Drives a LogoEditorViewModel without any window: the fixture starts it on a plain grey picture
// with the default logo and records the layers its two callbacks hand back. open() has to come
// first in each test. Reading a picked logo and rendering the preview finish later, so settled()
// goes between a pick and the checks on its message, caption or preview. Edits to position and
// scale, and the final confirm() or dismiss(), are checked without that wait.
QImage plainPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(128, 128, 128));
    return picture;
}

QByteArray pngOf(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::filesystem::path writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a reader.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

QUrl fileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

class LogoEditorTest : public ::testing::Test {
protected:
    void open(QImage picture = plainPicture(1200, 2400)) {
        auto layer = makeDefaultLogoLayer();
        ASSERT_TRUE(layer);
        // Taken before the layer is moved into the model; the refusal test compares the model's
        // data with it.
        m_original = layer->data;
        // The first callback receives the layer on confirm(), the second on dismiss() without a
        // confirm().
        m_model.start(
            picture, std::move(*layer), [this](const LogoLayer& l) { m_added.push_back(l); },
            [this](const LogoLayer& l) { m_kept.push_back(l); });
    }
    bool settled() {
        return waitFor([this] {
            // A failed start also ends the wait, so a test then fails on its own checks and not on
            // a timeout. The other two conditions cover a pick, which first reads the logo and
            // then renders a preview.
            return (m_model.isReady() || m_model.hasFailed()) && m_model.isPreviewIdle() &&
                   !m_model.isReadingLogo();
        });
    }

    TempDir m_folder;
    LogoEditorViewModel m_model;
    SharedBytes m_original;
    std::vector<LogoLayer> m_added;
    std::vector<LogoLayer> m_kept;
};

TEST_F(LogoEditorTest, OpensANewLogoAtItsStartingPlaceWithSlidersForThePicture) {
    open();
    // For the 1200 x 2400 picture, 1200 / 2 - 200 = 400 and 2400 / 2 - 50 = 1150. The 600 x 400
    // picture used further down gives (100, 150) by the same sums.
    EXPECT_EQ(m_model.xPosition(), 400);
    EXPECT_EQ(m_model.yPosition(), 1150);
    EXPECT_EQ(m_model.xPositionTo(), 1000);
    EXPECT_EQ(m_model.yPositionTo(), 2200);
    EXPECT_EQ(m_model.opacityFrom(), 0.2);
    EXPECT_EQ(m_model.scaleFrom(), 0.3);
    EXPECT_EQ(m_model.scaleTo(), 2);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(m_model.logoCaption().isEmpty()) << "the bundled logo decodes";
    EXPECT_FALSE(m_model.logoThumbnail().isNull());
    // The longer side is reduced to 500: 2400 becomes 500 and 1200 becomes 250.
    EXPECT_EQ(m_model.preview().size(), QSize(250, 500));
}

TEST_F(LogoEditorTest, PicturesThatDoNotDecodeAreRefusedAndTheLogoStays) {
    open();
    ASSERT_TRUE(settled());
    const QString caption = m_model.logoCaption();
    const QByteArray png = pngOf(40, 20, Qt::red);
    struct Case {
        std::string name;
        std::function<void()> pick;
    };
    // The 24 bytes of the cut PNG are its signature and the start of the header chunk up to width
    // and height, so it looks like a PNG but has no pixel data.
    const std::vector<Case> cases = {
        {"text bytes", [&] { m_model.pickBytes("this is not a picture"); }},
        {"no bytes", [&] { m_model.pickBytes({}); }},
        {"cut PNG header", [&] { m_model.pickBytes(png.left(24)); }},
        {"text file",
         [&] { m_model.pickFile(fileUrl(writeFile(m_folder.path() / "notes.png", "hello"))); }},
        {"missing file", [&] { m_model.pickFile(fileUrl(m_folder.path() / "none.png")); }},
        {"folder", [&] { m_model.pickFile(fileUrl(m_folder.path())); }},
        {"remote address", [&] { m_model.pickFile(QUrl("https://example.com/logo.png")); }},
    };
    for (const Case& test : cases) {
        test.pick();
        ASSERT_TRUE(settled()) << test.name;
        EXPECT_EQ(m_model.message(), LogoEditorViewModel::kRefusedMessage) << test.name;
        EXPECT_EQ(m_model.layer().data, m_original) << test.name;
        EXPECT_EQ(m_model.logoCaption(), caption) << test.name;
    }
}

TEST_F(LogoEditorTest, PickedPictureReplacesTheLogoAndThePreviewFollows) {
    open(plainPicture(600, 400));
    ASSERT_TRUE(settled());
    m_model.pickBytes("garbage");
    ASSERT_TRUE(settled());
    ASSERT_FALSE(m_model.message().isEmpty());
    // Read once the refused pick has settled, so a higher count later comes from the good picture.
    const int previews = m_model.previewCount();

    const QByteArray png = pngOf(40, 20, Qt::red);
    m_model.pickFile(fileUrl(writeFile(m_folder.path() / "logo.png", png)));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(m_model.message().isEmpty()) << "a good picture clears the refusal";
    EXPECT_EQ(m_model.logoCaption(), "40x20 px");
    ASSERT_TRUE(m_model.layer().data);
    // The layer holds as many bytes as the PNG file, not the 40 x 20 decoded pixels.
    EXPECT_EQ(m_model.layer().data->size(), static_cast<std::size_t>(png.size()));
    EXPECT_GT(m_model.previewCount(), previews);
    // The red logo is in the preview at its place: (start x, start y) = (100, 150) of 600 x 400,
    // reduced to 500 x 333; the normalised 500 x 250 logo covers well past that corner.
    const QColor inside = m_model.preview().pixelColor(100 * 500 / 600 + 10, 150 * 500 / 600 + 10);
    EXPECT_GT(inside.red(), 240);
    EXPECT_LT(inside.green(), 20);
}

TEST_F(LogoEditorTest, CheckmarkHandsOverOnceClosingKeepsTheEdits) {
    open();
    m_model.setXPosition(123);
    m_model.setScale(0.5);
    m_model.confirm();
    // A dismiss() after confirm() must not hand the layer over a second time, hence one entry in
    // m_added and none in m_kept.
    m_model.dismiss();
    ASSERT_EQ(m_added.size(), 1U);
    EXPECT_TRUE(m_kept.empty());
    EXPECT_EQ(m_added[0].xPosition, 123);
    EXPECT_EQ(m_added[0].scale, 0.5);
}

TEST_F(LogoEditorTest, ClosingWithoutCheckmarkKeepsTheMovedPosition) {
    open();
    m_model.setYPosition(321);
    m_model.dismiss();
    EXPECT_TRUE(m_added.empty());
    ASSERT_EQ(m_kept.size(), 1U);
    EXPECT_EQ(m_kept[0].yPosition, 321);
}

}  // namespace
}  // namespace corvisto::testing
