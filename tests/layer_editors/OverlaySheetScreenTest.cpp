// The text and logo sheets and rows in real windows offscreen, at phone and tablet size: the
// rows' "Warning" before a deletion, the pencil opening the sheet on its layer, the sheets'
// notices and "checkmark" storing the layer. Screenshots go to CORVISTO_SHEET_SCREENSHOTS.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <filesystem>
#include <functional>

#include "OverlaySheetSupport.h"
#include "editor/FileChoice.h"
#include "layer_editors/LogoEditorViewModel.h"
#include "layer_editors/TextGeneratorViewModel.h"

namespace corvisto::testing {
namespace {

// Operates the sheets as a user would, through the items of a QML window found by object name. A
// test first shows a window with showWindow(), then clicks a row's button or calls openSheet(),
// and takes the view model from the sheet's `model` property to set values directly. settle() has
// to succeed before a sheet is judged. Results are read from m_editor's configuration, which
// outlives each window, so layers stored at one size are still there at the next.
struct WindowSize {
    const char* name;
    int width;
    int height;
};

// Tests pick the phone as index 0 and the tablet as index 1, so the order matters. The names also
// end up in screenshot names and in a layer's text.
const WindowSize kSizes[] = {{"phone", 390, 844}, {"tablet", 1180, 820}};

class OverlaySheetScreen : public OverlaySheetFixture {
protected:
    // Puts one text and one logo straight into the configuration, without a sheet. The tests call
    // it before showWindow(), so the rows exist when the window is built.
    void addLayers() {
        TextLayer text;
        text.text = "Hello rows";
        auto logo = makeDefaultLogoLayer();
        ASSERT_TRUE(logo);
        m_editor->edit([&](MockupRenderConfiguration& configuration) {
            configuration.textLayers.push_back(text);
            configuration.logoLayers.push_back(*logo);
        });
    }
};

TEST_F(OverlaySheetScreen, DeletionAsksFirstCancelKeepsTheLayerDeleteRemovesIt) {
    addLayers();
    showWindow(kSizes[0].width, kSizes[0].height);
    // A reference, so the count lambdas below see the number of layers at the time they are
    // called.
    const auto& configuration = m_editor->configuration();
    struct Case {
        QString row;
        std::function<std::size_t()> count;
    };
    // The order counts. click("deleteButton") takes the first visible item of that name, so the
    // text row has to be deleted before the same name can lead to the logo row's button.
    const std::vector<Case> cases = {
        {"textLayerRow", [&] { return configuration.textLayers.size(); }},
        {"logoLayerRow", [&] { return configuration.logoLayers.size(); }},
    };
    screenshot("rows-phone");
    for (const Case& test : cases) {
        QQuickItem* row = find(test.row);
        ASSERT_TRUE(row) << test.row.toStdString();
        click("deleteButton");
        ASSERT_TRUE(find("deleteAlertCancel")) << "the Warning alert is up";
        if (test.row == "textLayerRow") {
            screenshot("rows-delete-warning-phone");
        }
        click("deleteAlertCancel");
        // The alert has to be gone before the delete button is clicked again, or the click would
        // not start a new question.
        ASSERT_TRUE(waitFor([&] { return !row->property("showDelete").toBool(); }));
        EXPECT_EQ(test.count(), 1U) << "Cancel keeps " << test.row.toStdString();

        // The second round takes the other answer, and only this one may bring the count to 0.
        click("deleteButton");
        click("deleteAlertAction");
        EXPECT_TRUE(waitFor([&] { return test.count() == 0; })) << test.row.toStdString();
    }
}

TEST_F(OverlaySheetScreen, PencilOpensTheSheetOnItsLayer) {
    addLayers();
    showWindow(kSizes[1].width, kSizes[1].height);
    screenshot("rows-tablet");
    QQuickItem* row = find("textLayerRow");
    ASSERT_TRUE(row);
    row->setObjectName("current");
    click("editButton");
    QObject* sheet = nullptr;
    // The sheet appears as a child of the host some time after the click, so the search is
    // repeated and its result kept by the assignment inside the condition.
    ASSERT_TRUE(
        waitFor([&] { return (sheet = m_host->findChild<QObject*>("textGeneratorView")); }));
    auto* model = sheet->property("model").value<TextGeneratorViewModel*>();
    // `model` is tested first, so a sheet without the expected view model fails here and is not
    // dereferenced.
    ASSERT_TRUE(model && waitFor([&] { return model->isReady(); }));
    EXPECT_EQ(model->text(), "Hello rows");
}

TEST_F(OverlaySheetScreen, TextSheetStoresTheLayerOnCheckmarkAndSaysWhenTheFontIsMissing) {
    for (const WindowSize& size : kSizes) {
        showWindow(size.width, size.height);
        // A QPointer turns null when the sheet is destroyed, which is how the test later sees that
        // the sheet has closed.
        QPointer<QObject> sheet = openSheet("openTextEditor", "");
        ASSERT_TRUE(sheet && settle(sheet));
        auto* model = sheet->property("model").value<TextGeneratorViewModel*>();
        // With no visible match find() returns null only after its full wait of 5000, so this line
        // also gives a late notice time to appear.
        EXPECT_FALSE(find("notice")) << "no notice while the font is installed";
        // The sliders show the starting place, not a value clamped to their ends at opening.
        QQuickItem* xSlider = find("xSlider");
        ASSERT_TRUE(xSlider);
        EXPECT_EQ(xSlider->property("value").toDouble(), model->xPosition());
        EXPECT_EQ(xSlider->property("to").toDouble(), model->xPositionTo());
        EXPECT_EQ(find("ySlider")->property("value").toDouble(), model->yPosition());
        screenshot(QString("text-sheet-%1").arg(size.name));

        // Set on the view model directly; the notice has to follow from the changed property
        // alone.
        model->setFontName("No Such Font Family");
        QQuickItem* notice = find("notice");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->property("text").toString().contains("not installed"));
        screenshot(QString("text-sheet-missing-font-%1").arg(size.name));
        // Goes back to another font before the layer is stored. The size's name as text then tells
        // this round's layer from the one stored at the other size.
        model->setFontName("DejaVu Sans");
        model->setText(size.name);

        // The configuration is not reset between the sizes, so the second round starts with one
        // layer and the check has to be relative.
        const std::size_t before = m_editor->configuration().textLayers.size();
        click("confirmButton");
        ASSERT_TRUE(waitFor([&] { return sheet.isNull(); })) << "the sheet closes itself";
        ASSERT_EQ(m_editor->configuration().textLayers.size(), before + 1);
        EXPECT_EQ(m_editor->configuration().textLayers.back().text, size.name);
    }
}

TEST_F(OverlaySheetScreen, TheTextSheetsColourWellsOpenAColourPicker) {
    showWindow(kSizes[1].width, kSizes[1].height);
    QPointer<QObject> sheet = openSheet("openTextEditor", "");
    ASSERT_TRUE(sheet && settle(sheet));
    click("backgroundSwitch");  // the box's well is live only with a box
    // The box's well ends the last row, where the scroll bars lie.
    for (const QString well : {"backgroundColorWell", "textColorWell"}) {
        click(well);
        ASSERT_TRUE(waitFor([&] { return find("colorPicker") != nullptr; }))
            << well.toStdString() << " opened nothing";
        screenshot("text-sheet-" + well);
        // Escape closes the picker, and the wait after it makes sure that the next well's picker
        // is a new one and not this one still open.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return find("colorPicker") == nullptr; }));
        QTest::qWait(400);  // the picker's closing transition, which still takes clicks
    }
}

TEST_F(OverlaySheetScreen, LogoSheetShowsARefusalAndStoresTheLayerOnCheckmark) {
    for (const WindowSize& size : kSizes) {
        showWindow(size.width, size.height);
        QPointer<QObject> sheet = openSheet("openLogoEditor", "");
        ASSERT_TRUE(sheet && settle(sheet));
        auto* model = sheet->property("model").value<LogoEditorViewModel*>();
        screenshot(QString("logo-sheet-%1").arg(size.name));

        model->pickBytes("not a picture");
        // find() polls, so the notice may appear some time after the pick.
        QQuickItem* notice = find("notice");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->property("text").toString(), LogoEditorViewModel::kRefusedMessage);
        screenshot(QString("logo-sheet-refused-%1").arg(size.name));

        // Closes the sheet without a checkmark, so neither round of the loop leaves a layer behind
        // and the last part starts from none.
        click("closeButton");
        ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
        EXPECT_TRUE(m_editor->configuration().logoLayers.empty()) << "xmark adds nothing";
    }
    // Opened again in the window of the last size, this time to confirm the untouched default
    // logo.
    QPointer<QObject> sheet = openSheet("openLogoEditor", "");
    ASSERT_TRUE(sheet && settle(sheet));
    click("confirmButton");
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(m_editor->configuration().logoLayers.size(), 1U);
}

TEST_F(OverlaySheetScreen, TheLogoSheetsPlusOpensTheFileDialogAndTakesTheChosenPicture) {
    const QString folder = FileChoice::picturesFolder().toLocalFile();
    // Makes missing parent folders as well and accepts a folder that already exists. The picture
    // is saved before the dialog opens, so it is there when the folder is listed.
    std::filesystem::create_directories(folder.toStdString());
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder + "/chosen-logo.png"));
    showWindow(1180, 820);
    QPointer<QObject> sheet = openSheet("openLogoEditor", "");
    ASSERT_TRUE(sheet && settle(sheet));
    auto* model = sheet->property("model").value<LogoEditorViewModel*>();

    click("pickLogoButton");
    QQuickItem* list = find("fileDialogListView");
    ASSERT_TRUE(list) << "the file dialog did not open";
    // Delegates are the list's visual children only.
    const std::function<QQuickItem*(QQuickItem*)> entryIn = [&](QQuickItem* item) -> QQuickItem* {
        // The name test comes first, so `file` is read only from the dialog's entries. Other items
        // are passed over, but their children are still searched.
        if (item->objectName().startsWith("fileDialogDelegate") &&
            item->property("file").toUrl().fileName() == "chosen-logo.png") {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = entryIn(child)) {
                return found;
            }
        }
        return nullptr;
    };
    QQuickItem* entry = nullptr;
    // Entries may turn up after the list itself is visible, so the whole tree is searched again on
    // each poll.
    ASSERT_TRUE(waitFor([&] { return (entry = entryIn(list)) != nullptr; }));
    // The mouse event needs window coordinates, while the entry's own size gives local ones.
    const QPointF centre = entry->mapToScene({entry->width() / 2, entry->height() / 2});
    // A double click chooses the file and accepts the dialog in one step.
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    // 64 x 48 is the size of the picture saved above, so this caption shows that the chosen file
    // was decoded and taken.
    EXPECT_TRUE(waitFor([&] { return model->logoCaption() == "64x48 px"; }))
        << model->logoCaption().toStdString();
}

}  // namespace
}  // namespace corvisto::testing
