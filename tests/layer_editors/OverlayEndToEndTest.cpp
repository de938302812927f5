// End to end over the sample catalogue: a text layer and a logo added through their sheets on
// a real editor, confirmed, edited, deleted, and the export-size render showing both where
// they were placed.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QUrl>
#include <fstream>

#include "ModelWarnings.h"
#include "OverlaySheetSupport.h"
#include "layer_editors/LogoEditorViewModel.h"
#include "layer_editors/OverlayLayerListModels.h"
#include "layer_editors/TextGeneratorViewModel.h"
#include "render/Renderer.h"

namespace corvisto::testing {
namespace {

// Runs the sheets' view models against the fixture's editor and then looks at the pixels of a full
// render. opened() opens a sheet on a layer id, or on a new layer for an empty id, and waits until
// its background and preview are there. confirm() or dismiss() then writes to the editor's
// document, which the row models follow. exported() takes its size from m_frame, so a test has to
// store the sheet's background there before calling it. The colour predicates and anyIn() check
// the resulting raster.
class OverlayEndToEnd : public OverlaySheetFixture {
protected:
    template <typename Sheet>
    bool opened(Sheet& sheet, const QString& layerId) {
        // The sheet works on the editor's own document, so what it stores shows up in
        // m_editor->configuration().
        sheet.open(m_editor->document(), layerId);
        return waitFor([&] { return sheet.isReady() && sheet.isPreviewIdle(); });
    }

    /// The composition at export size, as the export renders it.
    std::optional<Raster> exported() const {
        // A copy, so the render size set below does not reach the editor's configuration.
        MockupRenderConfiguration snapshot = m_editor->configuration();
        const QImage frame = m_frame;
        // Depends on m_frame: a test that has not set it would ask for a size of 0 x 0.
        snapshot.maxRenderSize = RenderGeometry::exportRenderSize(
            {static_cast<double>(frame.width()), static_cast<double>(frame.height())});
        return CVHelper::renderMockup(m_editor->mockup(), snapshot, m_editor->document()->images());
    }

    QImage m_frame;
};

bool isRed(const Rgba& c) {
    // Components run from 0 to 1. The margins of 0.1 accept small rounding differences but reject
    // pixels blended with the background at a letter's edge.
    return c.red > 0.9 && c.green < 0.1 && c.blue < 0.1;
}
bool isBlue(const Rgba& c) {
    return c.blue > 0.9 && c.red < 0.1 && c.green < 0.1;
}

// Whether `wanted` holds for some pixel of the rectangle (clipped to the raster).
bool anyIn(const Raster& raster, int x, int y, int width, int height, bool (*wanted)(const Rgba&)) {
    // Clipping lets callers pass a rectangle that sticks out: x = -5 with width 10 scans columns 0
    // to 4. A rectangle wholly outside scans nothing and gives false.
    for (int row = std::max(0, y); row < std::min(raster.height(), y + height); ++row) {
        for (int column = std::max(0, x); column < std::min(raster.width(), x + width); ++column) {
            if (wanted(raster.pixel(column, row))) {
                return true;
            }
        }
    }
    return false;
}

QByteArray bluePng() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(OverlayEndToEnd, TextAndLogoAddedThroughTheSheetsAreExportedWherePlaced) {
    // Declared before the models and their testers, so it is already there when they are built and
    // is read after the last change.
    const ModelWarnings warnings;
    TextLayerListModel textRows;
    LogoLayerListModel logoRows;
    // The testers are declared after the models they watch and are therefore destroyed before
    // them.
    const QAbstractItemModelTester textTester(&textRows, ModelWarnings::kMode);
    const QAbstractItemModelTester logoTester(&logoRows, ModelWarnings::kMode);
    textRows.setDocument(m_editor->document());
    logoRows.setDocument(m_editor->document());

    // "Add Text": a red boxed text, placed in the upper left part.
    TextGeneratorViewModel text;
    ASSERT_TRUE(opened(text, ""));
    // Valid only after opened() has returned true; it gives both the frame's size for the
    // positions and the export size.
    m_frame = text.background();
    const double frameWidth = m_frame.width();
    text.setText("HI");
    text.setFontSize(150);
    text.setTextColor(QColor(255, 0, 0));
    text.setXPosition(frameWidth * 0.1);
    // The vertical position is also a share of the width, so one number, textX, serves for both
    // coordinates of the search below.
    text.setYPosition(frameWidth * 0.1);
    EXPECT_TRUE(m_editor->configuration().textLayers.empty()) << "a new layer waits for checkmark";
    text.confirm();
    ASSERT_EQ(m_editor->configuration().textLayers.size(), 1U);
    EXPECT_EQ(textRows.rowCount(), 1);
    EXPECT_EQ(textRows.data(textRows.index(0), TextLayerListModel::TextRole).toString(), "HI");

    // "Add Logo": a blue picture file, placed lower right.
    const auto file = m_home.path() / "blue.png";
    const QByteArray png = bluePng();
    std::ofstream(file, std::ios::binary).write(png.constData(), png.size());
    LogoEditorViewModel logo;
    ASSERT_TRUE(opened(logo, ""));
    logo.pickFile(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    // The picked file is read first and the preview follows, so both have to be finished before
    // the caption and the layer are checked.
    ASSERT_TRUE(waitFor([&] { return !logo.isReadingLogo() && logo.isPreviewIdle(); }));
    ASSERT_EQ(logo.logoCaption(), "64x64 px");
    logo.setScale(0.3);  // 150 pixels of the frame
    logo.setXPosition(frameWidth * 0.5);
    logo.setYPosition(m_frame.height() * 0.6);
    logo.confirm();
    ASSERT_EQ(m_editor->configuration().logoLayers.size(), 1U);
    EXPECT_EQ(logoRows.data(logoRows.index(0), LogoLayerListModel::CaptionRole).toString(),
              "64x64 px");

    const auto picture = exported();
    ASSERT_TRUE(picture);
    // Equal widths mean that sheet positions can be used as raster positions without scaling.
    ASSERT_EQ(picture->width(), m_frame.width());
    const int textX = static_cast<int>(frameWidth * 0.1);
    // The letters do not fill their box, so one red pixel anywhere in the area is enough.
    EXPECT_TRUE(anyIn(*picture, textX, textX, 200, 160, isRed)) << "the text at its place";
    EXPECT_FALSE(anyIn(*picture, textX + 400, textX, 200, 160, isRed)) << "and nowhere else";
    const int logoX = static_cast<int>(frameWidth * 0.5);
    const int logoY = static_cast<int>(m_frame.height() * 0.6);
    // At scale 0.3 the logo is 150 pixels wide and high. Offsets 5 and 144 therefore lie just
    // inside its opposite corners, while -5 and 160 lie just outside.
    EXPECT_TRUE(isBlue(picture->pixel(logoX + 5, logoY + 5)));
    EXPECT_TRUE(isBlue(picture->pixel(logoX + 144, logoY + 144)));
    EXPECT_FALSE(isBlue(picture->pixel(logoX - 5, logoY - 5)));
    EXPECT_FALSE(isBlue(picture->pixel(logoX + 160, logoY + 160)));
    EXPECT_TRUE(warnings.messages().empty()) << warnings.text();
}

TEST_F(OverlayEndToEnd, WithACropTheTextLandsWhereTheSheetShowedIt) {
    const QSize frame = m_editor->info()->frameSize();
    const double width = frame.width();
    // Keeps the right half of the frame (stored bottom-left, in frame pixels).
    m_editor->document()->setCropRect(
        {width / 2, 0, width / 2, static_cast<double>(frame.height())});

    TextGeneratorViewModel text;
    ASSERT_TRUE(opened(text, ""));
    m_frame = text.background();
    EXPECT_EQ(m_frame.size(), frame) << "the sheet shows the canvas before the crop";
    text.setText("HI");
    text.setFontSize(150);
    text.setTextColor(QColor(255, 0, 0));
    text.setXPosition(width * 0.6);
    text.setYPosition(width * 0.1);
    ASSERT_TRUE(waitFor([&] { return text.isPreviewIdle(); }));
    const QImage shown = text.preview();
    // Converts frame pixels to preview pixels: a preview 500 wide of a frame 1000 wide would give
    // 0.5.
    const double scale = shown.width() / width;
    // The same spot of the canvas in the sheet and in the picture it was given.
    const auto lightness = [&](const QImage& image, double x) {
        // `x` is a share of the width, so the same value hits the same spot in two images of
        // different size. It has to stay below 1 to fall inside the image.
        return image.pixelColor(static_cast<int>(x * image.width()), image.height() / 2)
            .lightness();
    };
    const auto red = [&](int x, int y) {
        const QColor c = shown.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    bool redShown = false;
    // Searches the area from 0.6 to 0.85 of the width and down to 0.3 of the width, scaled to the
    // preview; the text was placed at 0.6 and 0.1.
    for (int y = 0; y < static_cast<int>(width * 0.3 * scale); ++y) {
        for (int x = static_cast<int>(width * 0.6 * scale);
             x < static_cast<int>(width * 0.85 * scale); ++x) {
            redShown = redShown || red(x, y);
        }
    }
    EXPECT_TRUE(redShown) << "the sheet shows the text at its place";
    EXPECT_LT(lightness(shown, 0.1), lightness(m_frame, 0.1) - 20) << "the cut part is dimmed";
    EXPECT_NEAR(lightness(shown, 0.9), lightness(m_frame, 0.9), 20) << "the kept part is not";
    text.confirm();

    const auto picture = exported();
    ASSERT_TRUE(picture);
    // The tolerance of 1 covers a frame of odd width, whose half is not a whole number.
    EXPECT_NEAR(picture->width(), width / 2, 1);
    // The crop starts at 0.5 of the width, so text placed at 0.6 lands at 0.6 - 0.5 = 0.1 in the
    // export. The crop keeps the full height, so the vertical position stays at 0.1 of the width.
    const int textX = static_cast<int>(width * 0.1);
    EXPECT_TRUE(anyIn(*picture, textX, textX, 200, 160, isRed))
        << "the export has the text where the sheet showed it, moved by the crop";
}

TEST_F(OverlayEndToEnd, EditingMovesTheLayerToTheEndClosingKeepsEditsDeletingRemoves) {
    auto addText = [&](const QString& words) {
        TextGeneratorViewModel sheet;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the layer's id.
        EXPECT_TRUE(opened(sheet, ""));
        sheet.setText(words);
        sheet.confirm();
        return QString::fromStdString(sheet.layer().id);
    };
    const QString first = addText("first");
    const QString second = addText("second");
    const ModelWarnings warnings;
    TextLayerListModel rows;
    const QAbstractItemModelTester tester(&rows, ModelWarnings::kMode);
    // The document already holds both layers here, so this also checks that a model attached late
    // starts with the existing rows.
    rows.setDocument(m_editor->document());
    ASSERT_EQ(rows.rowCount(), 2);

    {  // "Edit" then "checkmark": the edited layer moves to the end.
        TextGeneratorViewModel sheet;
        ASSERT_TRUE(opened(sheet, first));
        EXPECT_EQ(sheet.text(), "first");
        sheet.setText("first, edited");
        sheet.confirm();
    }
    // Bound once and read again after each later step, so the checks below rely on configuration()
    // returning the live object and not a copy.
    const auto& layers = m_editor->configuration().textLayers;
    ASSERT_EQ(layers.size(), 2U);
    EXPECT_EQ(layers[0].text, "second");
    EXPECT_EQ(layers[1].text, "first, edited");
    EXPECT_EQ(rows.data(rows.index(1), TextLayerListModel::TextRole).toString(), "first, edited");

    {  // "Edit" then "xmark": the edits stay, the order too.
        TextGeneratorViewModel sheet;
        ASSERT_TRUE(opened(sheet, second));
        // Index 0 is "second" by now, because the confirmed edit moved "first" behind it.
        sheet.setXPosition(42);
        sheet.dismiss();
    }
    EXPECT_EQ(layers[0].text, "second");
    EXPECT_EQ(layers[0].xPosition, 42);

    {  // "Add Text" then "xmark": nothing is added.
        TextGeneratorViewModel sheet;
        ASSERT_TRUE(opened(sheet, ""));
        sheet.dismiss();
    }
    EXPECT_EQ(layers.size(), 2U);

    // Deletes by id, not by row number. The call goes straight to the list model, so no question
    // is asked first.
    rows.deleteLayer(second);
    ASSERT_EQ(layers.size(), 1U);
    EXPECT_EQ(layers[0].text, "first, edited");
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_TRUE(warnings.messages().empty()) << warnings.text();
}

}  // namespace
}  // namespace corvisto::testing
