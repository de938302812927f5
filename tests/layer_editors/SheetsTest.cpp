// The sheets opened from the editor's sheet host offscreen, over a real editor: each previews,
// applies to the configuration and the editor renders again; cancelling changes nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "QmlHost.h"
#include "layer_editors/EditImageViewModel.h"
#include "layer_editors/GradientViewModel.h"
#include "layer_editors/ImageCroppingViewModel.h"
#include "layer_editors/PositionViewModel.h"
#include "layer_editors/SheetSupport.h"

namespace corvisto::testing {
namespace {

// Drives the sheets as a user would: opens one through the host, changes its model, then confirms
// or cancels and compares the editor's configuration. Sheet models work in the coordinates of
// their own scaled copy, so many expected numbers are frame or picture pixels times a scale, and
// are converted back on confirming. Tests that click a confirming button read the render count
// first and wait for it to rise, which shows that the editor rendered again. The fixture supplies
// the same 400 × 200 red and blue frame to each test.
template <typename Model>
Model* modelOf(QObject* sheet) {
    return sheet ? sheet->property("model").value<Model*>() : nullptr;
}

/// Clicks the sheet's item named `name` with the mouse.
void click(QObject* sheet, const QString& name) {
    auto* content = sheet->property("contentItem").value<QQuickItem*>();
    QQuickItem* item = findItem(content, name);
    ASSERT_TRUE(item) << name.toStdString();
    // A sheet that has just opened may not take input yet, and a click sent too early would be
    // lost.
    ASSERT_TRUE(waitFor([&] { return item->isVisible() && item->isEnabled(); }));
    // The item's centre is in its own coordinates, while the mouse event needs a position in the
    // window.
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

/// Whether two colours differ by at most 2 in each component.
bool near(const QColor& a, const QColor& b) {
    // The small tolerance absorbs rounding from scaling and colour conversion. Alpha is compared
    // too, so a transparent pixel never passes for an opaque one.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2 && std::abs(a.alpha() - b.alpha()) <= 2;
}

// A null sheet counts as closed.
bool isOpen(QObject* sheet) {
    return sheet && sheet->property("opened").toBool();
}

/// Saves the window when CORVISTO_SHEET_SCREENSHOTS names a folder.
void screenshot(QQuickWindow* window, const QString& name) {
    const char* folder = std::getenv("CORVISTO_SHEET_SCREENSHOTS");
    if (folder) {
        QTest::qWait(400);  // the sheet's opening transition
        window->grabWindow().save(QString("%1/%2.png").arg(folder, name));
    }
}

// The configuration takes a background picture as encoded file bytes, not as a QImage, so the
// tests encode theirs first.
ByteVector pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ByteVector(bytes.begin(), bytes.end());
}

class SheetsTest : public SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // The 400 × 200 size is the basis of the numbers in the tests below, such as the 3.5 scale
        // of the position sheet and the cropper's centre at (200, 100).
        openEditor(twoColourFrame(400, 200));
        // A fatal failure here keeps the test body from running without a host.
        ASSERT_TRUE(showHost());
    }
};

TEST_F(SheetsTest, PositionShowsTheFrameAt700AndStoresTheMovedValues) {
    m_editor->edit([](MockupRenderConfiguration& c) {
        c.position = {40, -20};
        c.rotation = 0.5;
    });
    ASSERT_TRUE(settleEditor());
    QObject* sheet = openSheet("openPosition");
    auto* model = modelOf<PositionViewModel>(sheet);
    ASSERT_TRUE(model);
    ASSERT_TRUE(settle(sheet));
    // A 200 pixel high frame shown 700 high is scaled by 3.5, which also makes the 400 pixel width
    // 1400. The same factor turns the stored position (40, -20) into (140, -70).
    EXPECT_EQ(model->scale().shown, (SizeD{1400, 700}));
    EXPECT_EQ(model->preview().size(), QSize(1400, 700));
    EXPECT_DOUBLE_EQ(model->xPosition(), 140);  // 40 frame pixels of 400, shown 1400 wide
    EXPECT_DOUBLE_EQ(model->yPosition(), -70);
    EXPECT_DOUBLE_EQ(model->rotation(), 0.5);
    EXPECT_FALSE(model->allowBackgroundPosition());
    auto* content = sheet->property("contentItem").value<QQuickItem*>();
    // With no picture behind the phone there is nothing to move, so the background controls stay
    // hidden.
    EXPECT_FALSE(findItem(content, "backgroundGroup")->isVisible());
    screenshot(m_window.get(), "position-phone");

    // Confirming divides by 3.5 again: -350 becomes -100, and the untouched -70 goes back to -20.
    model->setXPosition(-350);
    model->setRotation(0);
    ASSERT_TRUE(settle(sheet));
    // Read before the click, so that the wait below ends only on a render that came after
    // confirming.
    const int renders = m_editor->previews()->renderCount();
    click(sheet, "confirmButton");
    ASSERT_TRUE(waitFor([&] { return m_editor->previews()->renderCount() > renders; }));
    EXPECT_DOUBLE_EQ(m_editor->configuration().position.x, -100);
    EXPECT_DOUBLE_EQ(m_editor->configuration().position.y, -20);
    EXPECT_DOUBLE_EQ(m_editor->configuration().rotation, 0);
}

TEST_F(SheetsTest, PositionConfirmedUntouchedGivesBackWhatWentIn) {
    m_editor->edit([](MockupRenderConfiguration& c) {
        // These fractions have no exact binary form, so scaling them up and down again could show
        // a drift. The position may differ by a few rounding units; the values compared with
        // EXPECT_EQ must come back unchanged.
        c.position = {33.3, 17.9};
        c.backgroundImagePosition = {0.25, 0.75};
        c.backgroundImageZoom = 1.5;
        c.rotation = -1.2;
    });
    // A copy, because the configuration itself is about to be written by confirm().
    const MockupRenderConfiguration before = m_editor->configuration();
    QObject* sheet = openSheet("openPosition");
    ASSERT_TRUE(settle(sheet));
    // Calls the model directly and compares at once, so confirm() has to store its values before
    // it returns.
    modelOf<PositionViewModel>(sheet)->confirm();
    const MockupRenderConfiguration& after = m_editor->configuration();
    EXPECT_DOUBLE_EQ(after.position.x, before.position.x);
    EXPECT_DOUBLE_EQ(after.position.y, before.position.y);
    EXPECT_EQ(after.backgroundImagePosition, before.backgroundImagePosition);
    EXPECT_EQ(after.backgroundImageZoom, before.backgroundImageZoom);
    EXPECT_EQ(after.rotation, before.rotation);
}

TEST_F(SheetsTest, PositionWithAPictureBackgroundOffersItsControls) {
    m_editor->edit([](MockupRenderConfiguration& c) {
        // Both parts are set: the fill kind selects a picture background and the data supplies the
        // picture.
        c.backgroundFill = std::string(background_fills::kImage);
        c.backgroundImageData = makeSharedBytes(pngOf(twoColourFrame(300, 300)));
    });
    QObject* sheet = openSheet("openPosition");
    auto* model = modelOf<PositionViewModel>(sheet);
    ASSERT_TRUE(settle(sheet));
    EXPECT_TRUE(model->allowBackgroundPosition());
    auto* content = sheet->property("contentItem").value<QQuickItem*>();
    EXPECT_TRUE(findItem(content, "backgroundGroup")->isVisible());
    // The frame is opaque, so move it out of the way to see the picture: its left part is red.
    model->setYPosition(700);
    ASSERT_TRUE(settle(sheet));
    // The frame is as tall as the 700 pixel preview, so moving it down by 700 clears this row.
    // Column 5 is well inside the picture's red half.
    EXPECT_TRUE(near(model->preview().pixelColor(5, 350), Qt::red));
    screenshot(m_window.get(), "position-background-phone");
}

TEST_F(SheetsTest, CancellingASheetLeavesTheConfiguration) {
    m_editor->edit([](MockupRenderConfiguration& c) { c.cropRect = {10, 20, 100, 50}; });
    // The edit above asks for a render of its own. It has to end before the count is read and the
    // spy is connected, or it would be taken for one caused by a sheet.
    ASSERT_TRUE(settleEditor());
    const MockupRenderConfiguration before = m_editor->configuration();
    const int renders = m_editor->previews()->renderCount();
    // The spy reports a change of the rendering state, so it notices a render that has started but
    // not yet raised the count.
    QSignalSpy renderStarts(m_editor->previews(), &PreviewScheduler::isRenderingChanged);

    QObject* position = openSheet("openPosition");
    ASSERT_TRUE(settle(position));
    modelOf<PositionViewModel>(position)->setXPosition(200);
    click(position, "cancelButton");
    // The next sheet is opened only after this one has gone.
    ASSERT_TRUE(waitFor([&] { return !isOpen(position); }));

    QObject* cropper = openSheet("openCropper");
    auto* crop = modelOf<ImageCroppingViewModel>(cropper);
    // The cropper is waited for by readiness alone, as in the other cropper tests, and not through
    // settle(), which also asks for a preview.
    ASSERT_TRUE(waitFor([&] { return crop->isReady(); }));
    crop->moveWindow(30, 30);
    click(cropper, "cancelButton");

    QObject* adjustments = openSheet("openFrameAdjustments");
    ASSERT_TRUE(settle(adjustments));
    auto* adjust = modelOf<EditImageViewModel>(adjustments);
    adjust->setContrast(0.6);
    // Changing and then resetting covers a second way out: neither step may reach the
    // configuration before the sheet is applied.
    adjust->reset();
    click(adjustments, "cancelButton");

    QObject* gradient = openSheet("openGradient");
    ASSERT_TRUE(settle(gradient));
    modelOf<GradientViewModel>(gradient)->setGradientType(3);
    click(gradient, "cancelButton");

    ASSERT_TRUE(waitFor([&] { return !isOpen(gradient); }));
    // A render could still start a moment after the last sheet closes, so the spy must stay silent
    // for another 100 ms before the counts are compared.
    EXPECT_TRUE(staysFalse([&] { return renderStarts.count() > 0; }, 100));
    EXPECT_EQ(m_editor->previews()->renderCount(), renders);
    const MockupRenderConfiguration& after = m_editor->configuration();
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.cropRect, before.cropRect);
    EXPECT_EQ(after.frameImageAdjustments, before.frameImageAdjustments);
    EXPECT_EQ(after.backgroundGradientType, before.backgroundGradientType);
}

TEST_F(SheetsTest, CropperStartsFromTheStoredCropAndStoresTheWindow) {
    QObject* sheet = openSheet("openCropper");
    auto* model = modelOf<ImageCroppingViewModel>(sheet);
    ASSERT_TRUE(waitFor([&] { return model->isReady(); }));
    EXPECT_EQ(sheet->property("closePolicy").toInt(), 0);  // no swipe, click or key closes it
    EXPECT_EQ(model->imageSize(), QSizeF(400, 200));
    // Without a stored crop the window is 100 × 100 around the centre of the 400 × 200 picture.
    // The first pair is the centre and the second the size.
    EXPECT_EQ(model->cropWindow(), (CropWindow{{200, 100}, {100, 100}}));
    screenshot(m_window.get(), "cropper-phone");

    model->moveWindow(-500, 0);  // stops at the left edge
    model->endMove();
    // The move left the centre at (50, 100). Resizing grows both sides at once: the height becomes
    // 100 + 2 × 20.2 = 140.4 and the top 100 - 70.2 = 29.8, stored as 140 and 29. The width would
    // be 121.2 but is cut to 2 × 50 = 100.
    model->resizeWindow(1, 1, 10.6, 20.2);
    model->endResize();
    const int renders = m_editor->previews()->renderCount();
    click(sheet, "confirmButton");
    ASSERT_TRUE(waitFor([&] { return m_editor->previews()->renderCount() > renders; }));
    // Against the left edge the width is cut to twice the centre's distance from it.
    EXPECT_EQ(m_editor->configuration().cropRect, (RectD{0, 29, 100, 140}));
    ASSERT_TRUE(settleEditor());

    // Reopened: the window is the stored rectangle.
    QObject* again = openSheet("openCropper");
    auto* reopened = modelOf<ImageCroppingViewModel>(again);
    ASSERT_TRUE(waitFor([&] { return reopened->isReady(); }));
    // The stored rectangle becomes a window centred at (50, 99), and 99 - 70 gives 29 again, so
    // opening and confirming repeatedly does not shift the crop.
    EXPECT_EQ(CropArithmetic::confirmedRect(reopened->cropWindow()), (RectD{0, 29, 100, 140}));
}

TEST_F(SheetsTest, CropperWindowFollowsAMouseDrag) {
    QObject* sheet = openSheet("openCropper");
    auto* model = modelOf<ImageCroppingViewModel>(sheet);
    // The scale must be positive as well, since it is known only once the sheet has a layout and
    // the expected distance is divided by it.
    ASSERT_TRUE(waitFor([&] { return model->isReady() && model->scale() > 0; }));
    auto* content = sheet->property("contentItem").value<QQuickItem*>();
    QQuickItem* window = findItem(content, "cropWindow");
    ASSERT_TRUE(waitFor([&] { return window->width() > 0; }));
    QTest::qWait(300);  // the opening transition
    const QPoint start = window->mapToScene({window->width() / 2, window->height() / 2}).toPoint();
    const double scale = model->scale();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, start);
    // Ten steps of 4 pixels imitate a real drag, which reaches the item as a series of moves and
    // not as one jump.
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(m_window.get(), start + QPoint(step * 4, 0));
    }
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, start + QPoint(40, 0));
    // A drag of 40 window pixels is 40 / scale picture pixels. At a scale of 0.5 the centre would
    // go from 200 to 280, and the tolerance of one window pixel would be 2.
    EXPECT_NEAR(model->cropWindow().center.x, 200 + 40 / scale, 1 / scale);
    EXPECT_EQ(model->cropWindow().center.y, 100);
}

TEST_F(SheetsTest, FrameAdjustmentsApplyToTheFrame) {
    QObject* sheet = openSheet("openFrameAdjustments");
    auto* model = modelOf<EditImageViewModel>(sheet);
    ASSERT_TRUE(settle(sheet));
    EXPECT_FALSE(model->allowBlur());
    // The sheet works on a copy 700 wide, so the 400 × 200 frame is enlarged by 1.75 to 700 × 350.
    EXPECT_EQ(model->copySize(), (SizeD{700, 350}));
    EXPECT_TRUE(near(model->preview().pixelColor(10, 10), Qt::red));
    screenshot(m_window.get(), "adjustments-phone");
    model->setSaturation(0.5);
    ASSERT_TRUE(settle(sheet));
    // Pure red loses its full strength at half saturation, so a pixel still near red would mean
    // that the preview ignored the change.
    EXPECT_FALSE(near(model->preview().pixelColor(10, 10), Qt::red));
    const int renders = m_editor->previews()->renderCount();
    click(sheet, "applyButton");
    ASSERT_TRUE(waitFor([&] { return m_editor->previews()->renderCount() > renders; }));
    EXPECT_EQ(m_editor->configuration().frameImageAdjustments.saturation, 0.5);
}

TEST_F(SheetsTest, ScreenAndBackgroundAdjustmentsApplyToTheirPictures) {
    const std::string screen = "sheet-phone-screen0";
    // Checked first because the at() call below throws for an unknown layer.
    ASSERT_TRUE(m_editor->configuration().layersConfigDictionary.contains(screen));
    QObject* sheet = openSheet("openScreenAdjustments", QString::fromStdString(screen));
    auto* model = modelOf<EditImageViewModel>(sheet);
    ASSERT_TRUE(settle(sheet));
    EXPECT_FALSE(model->allowBlur());
    model->setHue(90);
    model->apply();
    const auto& adjusted = m_editor->configuration().layersConfigDictionary.at(screen).adjustments;
    // The adjustments are optional, so their presence is asserted before they are read.
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted->hue, 90);

    m_editor->edit([](MockupRenderConfiguration& c) {
        c.backgroundFill = std::string(background_fills::kImage);
        c.backgroundImageData = makeSharedBytes(pngOf(twoColourFrame(1400, 700)));
        c.backgroundImageAdjustments = ImageAdjustments{0, 1, 1, 10, 180};
    });
    QObject* background = openSheet("openBackgroundAdjustments");
    auto* backgroundModel = modelOf<EditImageViewModel>(background);
    ASSERT_TRUE(settle(background));
    EXPECT_TRUE(backgroundModel->allowBlur());
    // The 1400 pixel wide picture is edited as a 700 wide copy, so a blur of 10 is shown as 5.
    // Applying doubles it to 10 again, even though only the brightness was changed.
    EXPECT_DOUBLE_EQ(backgroundModel->blur(), 5);  // the copy is half as wide
    screenshot(m_window.get(), "adjustments-background-phone");
    backgroundModel->setBrightness(0.1);
    backgroundModel->apply();
    const auto& stored = m_editor->configuration().backgroundImageAdjustments;
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->blur, 10);
    EXPECT_DOUBLE_EQ(stored->brightness, 0.1);
}

TEST_F(SheetsTest, GradientPreviewsAndStoresExactlyTwoColours) {
    const Rgba red{1, 0, 0, 1};
    const Rgba white{1, 1, 1, 1};
    const Rgba yellow{1, 1, 0, 1};
    m_editor->edit([&](MockupRenderConfiguration& c) {
        // Three colours go in, but the sheet edits two: the first and the last become its ends,
        // and white is missing from what confirming stores.
        c.backgroundGradientColors = {red, white, yellow};
        c.backgroundGradientType = 2;
    });
    QObject* sheet = openSheet("openGradient");
    auto* model = modelOf<GradientViewModel>(sheet);
    ASSERT_TRUE(settle(sheet));
    EXPECT_EQ(model->preview().size(), QSize(1200, 800));
    EXPECT_TRUE(near(model->preview().pixelColor(0, 400), Qt::red));
    EXPECT_TRUE(near(model->preview().pixelColor(1199, 400), Qt::yellow));
    screenshot(m_window.get(), "gradient-phone");

    // Choosing the type already chosen computes nothing.
    const int previews = model->previewCount();
    model->setGradientType(2);
    // Checked without waiting, because a requested preview would leave the model busy at this
    // point.
    EXPECT_TRUE(model->isPreviewIdle());
    model->setGradientType(3);
    model->setColor2(Qt::blue);
    ASSERT_TRUE(settle(sheet));
    // The type and the colour may share one preview or get one each, so only a rise is required.
    EXPECT_GT(model->previewCount(), previews);
    EXPECT_TRUE(near(model->preview().pixelColor(600, 400), Qt::blue));  // radial: colour 2 inside

    const int renders = m_editor->previews()->renderCount();
    click(sheet, "confirmButton");
    ASSERT_TRUE(waitFor([&] { return m_editor->previews()->renderCount() > renders; }));
    EXPECT_EQ(m_editor->configuration().backgroundGradientType, 3);
    EXPECT_EQ(m_editor->configuration().backgroundGradientColors,
              (std::vector<Rgba>{red, {0, 0, 1, 1}}));
}

TEST_F(SheetsTest, ScreenshotsAtPhoneAndTabletSizes) {
    if (!std::getenv("CORVISTO_SHEET_SCREENSHOTS")) {
        GTEST_SKIP() << "set CORVISTO_SHEET_SCREENSHOTS to a folder to take them";
    }
    // The background adjustments sheet needs a picture to work on, so one is set for the whole
    // run.
    m_editor->edit([](MockupRenderConfiguration& c) {
        c.backgroundFill = std::string(background_fills::kImage);
        c.backgroundImageData = makeSharedBytes(pngOf(twoColourFrame(900, 600)));
    });
    struct Size {
        int width;
        int height;
        const char* name;
    };
    for (const Size size : {Size{390, 844, "phone"}, Size{1180, 820, "tablet"}}) {
        m_window->resize(size.width, size.height);
        for (const char* function :
             {"openPosition", "openCropper", "openBackgroundAdjustments", "openGradient"}) {
            QObject* sheet = openSheet(function);
            // Wrapped in a std::string so that the text is compared and not the two pointers.
            if (function == std::string("openCropper")) {
                auto* model = modelOf<ImageCroppingViewModel>(sheet);
                ASSERT_TRUE(waitFor([&] { return model->isReady(); }));
            } else {
                ASSERT_TRUE(settle(sheet));
            }
            screenshot(m_window.get(), QString("%1-%2").arg(function, size.name));
            QMetaObject::invokeMethod(sheet, "close");
            // Waiting for the sheet to close keeps it out of the next screenshot.
            ASSERT_TRUE(waitFor([&] { return !isOpen(sheet); }));
        }
    }
}

}  // namespace
}  // namespace corvisto::testing
