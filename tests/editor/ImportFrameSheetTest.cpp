// "Import Frame…" in the window: the sheet opened from the browser's toolbar shows a picture's
// screen as corner handles, and a handle follows the mouse through a whole drag.
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include "AppWindowSupport.h"

namespace corvisto::testing {
namespace {

// Draws a phone picture with a hole for its screen, hands it to the import sheet of a real window,
// and drags one corner handle with simulated mouse events. The corners are read back from the view
// model in picture pixels, while the mouse moves in window pixels, so the test converts between
// the two by the width at which the picture is shown. The sheet must be open before the file is
// given to it, and the handles can be used only once the importer is no longer busy.
class ImportFrameSheetTest : public AppWindowFixture {
protected:
    /// A 600 × 400 transparent picture of an upright phone whose screen is a rounded hole.
    QUrl writePhone() const {
        QImage picture(600, 400, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 34));
        painter.drawRoundedRect(QRectF(220, 40, 160, 320), 24, 24);
        // Clear mode sets the covered pixels back to transparent, so the screen is a real hole 12
        // pixels inside the body: 220 + 12 = 232 and 40 + 12 = 52.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawRoundedRect(QRectF(232, 52, 136, 296), 14, 14);
        painter.end();
        const QString file = QString::fromStdString((m_home.path() / "phone.png").string());
        EXPECT_TRUE(picture.save(file));
        return QUrl::fromLocalFile(file);
    }

    QPointF corner(int screen, int index) const {
        return m_model->importFrame()->screens().at(screen).toList().at(index).toPointF();
    }
};

TEST_F(ImportFrameSheetTest, ACornerFollowsTheMouseThroughAWholeDrag) {
    m_window->resize(1200, 900);
    click(item("importFrameButton"));
    ImportFrameViewModel& importer = *m_model->importFrame();
    importer.openFile(writePhone());
    QPointer<QQuickItem> handle;
    ASSERT_TRUE(waitFor([&] {
        // Looked up again on each poll, because the handle may not exist until the picture has
        // been processed.
        handle = item("corner0_0");
        return handle && handle->isVisible() && !importer.busy();
    }));
    const QQuickItem* picture = item("importPicture");
    ASSERT_TRUE(picture);
    // Window pixels per picture pixel: a picture shown 300 wide gives 0.5, and a drag of 24 then
    // moves the corner by 48.
    const double scale = picture->width() / 600.0;
    const QPointF before = corner(0, 0);
    const QPointF opposite = corner(0, 2);
    EXPECT_NEAR(before.x(), 232, 1.5);
    EXPECT_NEAR(before.y(), 52, 1.5);

    const QPoint start =
        handle->mapToScene(QPointF(handle->width(), handle->height()) / 2).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(m_window, start + QPoint(3 * step, 4 * step));
        // QPointer turns null when its item is destroyed, which would lose the mouse grab halfway
        // through the drag.
        ASSERT_FALSE(handle.isNull()) << "the handle was made anew in the middle of the drag";
    }
    // Released where the eighth step ended, 8 × (3, 4) = (24, 32), so the release adds no movement
    // of its own.
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(24, 32));
    EXPECT_NEAR(corner(0, 0).x() - before.x(), 24 / scale, 1.0);
    EXPECT_NEAR(corner(0, 0).y() - before.y(), 32 / scale, 1.0);
    EXPECT_EQ(corner(0, 2), opposite);
}

}  // namespace
}  // namespace corvisto::testing
