// A picture file dropped on the preview goes into the screen drawn under the pointer, also when
// the mockup is flipped. (A drop is delivered to the window as the platform delivers one.)
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <filesystem>

#include "AppWindowSupport.h"
#include "common/ReadFile.h"

namespace corvisto::testing {
namespace {

void dropFile(QQuickWindow* window, QPointF at, const QUrl& file) {
    QMimeData data;
    data.setUrls({file});
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

using DropFlowTest = AppWindowFixture;

TEST_F(DropFlowTest, ADropOnAFlippedMockupFillsTheScreenUnderThePointer) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro-duo", {1180, 820});
    ASSERT_TRUE(editor);
    click(item("flipButton"));
    ASSERT_TRUE(editor->mockupSection()->flip());
    ASSERT_TRUE(waitFor([&] { return !editor->previews()->isRendering(); }));

    const auto file = m_home.path() / "dropped.png";
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    const auto bytes = readFileContents(file);
    ASSERT_TRUE(bytes);

    // Screen 1 is the left device of the frame picture; flipped, it is drawn on the right.
    QQuickItem* preview = item("previewPicture");
    ASSERT_TRUE(preview);
    const QRectF area = preview->property("pictureRect").toRectF();
    const QPointF onScreen =
        preview->mapToScene({area.x() + (1 - 0.25) * area.width(), area.y() + 0.5 * area.height()});
    dropFile(m_window, onScreen, QUrl::fromLocalFile(QString::fromStdString(file.string())));

    const auto& screens = editor->configuration().layersConfigDictionary;
    EXPECT_EQ(*screens.at("screen-1").data, *bytes) << "the left device did not take the drop";
    EXPECT_NE(*screens.at("screen-2").data, *bytes) << "the drop went into the other device";
}

}  // namespace
}  // namespace corvisto::testing
