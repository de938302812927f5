// How long the main thread stalls while the user changes a text layer's size over a 6000x4000
// background picture, in the app's window offscreen: first with the text sheet's size slider,
// then as edits of the document. A figure for the record, printed and never asserted: speed is
// measured, not tested.
#include <QBuffer>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "AppWindowSupport.h"
#include "layer_editors/SheetViewModel.h"

namespace corvisto::testing {
namespace {

/// The longest time between two ticks of a timer that asks to tick every 2 ms on the main
/// thread: how long the main thread was kept from its events. On a busy machine a gap can also
/// be time the thread waited for a processor, so the main thread's own processor time in the
/// gap is kept beside it.
class StallProbe {
public:
    struct Gap {
        double wallMs = 0;
        double busyMs = 0;
    };

    StallProbe() {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Gap gap{m_wall.nsecsElapsed() / 1e6, threadCpuMs() - m_cpuAtTick};
            m_wall.restart();
            m_cpuAtTick += gap.busyMs;
            if (gap.wallMs > m_longest.wallMs) {
                m_longest = gap;
            }
            m_longestBusyMs = std::max(m_longestBusyMs, gap.busyMs);
        });
        m_cpuAtTick = threadCpuMs();
        m_wall.start();
        m_timer.start();
    }
    /// The longest gap, and how much of it the main thread spent working.
    Gap longest() const { return m_longest; }
    /// The longest time the main thread worked between two ticks.
    double longestBusyMs() const { return m_longestBusyMs; }

private:
    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    double m_cpuAtTick = 0;
    Gap m_longest;
    double m_longestBusyMs = 0;
};

/// A photograph-sized JPEG: a smooth gradient, so it decodes like a real picture.
ByteVector largeJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return ByteVector(first, first + bytes.size());
}

class MainThreadStall : public AppWindowFixture {};

TEST_F(MainThreadStall, ChangingATextLayersSizeOverALargeBackgroundPicture) {
    MockupDetailsViewModel* editor = open(1, "iphone-12-desk", {1180, 820});
    ASSERT_TRUE(editor);
    editor->mockupSection()->setBackgroundKind(MockupSectionViewModel::BackgroundKind::Image);
    ASSERT_TRUE(editor->pictures()->putPicture("background", largeJpeg(6000, 4000)));
    editor->edit([](MockupRenderConfiguration& c) { c.textLayers.push_back(TextLayer{}); });
    const QString layerId = QString::fromStdString(editor->configuration().textLayers[0].id);
    ASSERT_TRUE(waitFor(
        [&] {
            return !editor->pictures()->backgroundThumbnail().isNull() &&
                   !editor->previews()->isRendering();
        },
        60000));

    QObject* host = popup("sheetHost");
    ASSERT_TRUE(host);
    QVariant opened;
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "openTextEditor", Q_RETURN_ARG(QVariant, opened),
                                          Q_ARG(QString, layerId)));
    auto* sheet = opened.value<QObject*>()->property("model").value<SheetViewModel*>();
    ASSERT_TRUE(sheet);
    const auto sheetSettled = [&] {
        return sheet->isReady() && sheet->hasPreview() && sheet->isPreviewIdle();
    };
    ASSERT_TRUE(waitFor(sheetSettled, 60000));

    // A drag of the size slider, a new size every 20 ms as the slider sends them, until what
    // it asked for is drawn; the longest stall meanwhile.
    const auto drag = [&](const std::function<void(double)>& setSize,
                          const std::function<bool()>& settled) {
        StallProbe probe;
        for (double size = 40; size <= 160; size += 10) {
            setSize(size);
            QTest::qWait(20);
        }
        EXPECT_TRUE(waitFor(settled, 60000));
        std::ostringstream figure;
        figure << std::fixed << std::setprecision(1) << probe.longest().wallMs << " ms ("
               << probe.longest().busyMs << " ms of it working), longest working "
               << probe.longestBusyMs() << " ms";
        return figure.str();
    };
    const std::string inSheet =
        drag([&](double size) { sheet->setProperty("fontSize", size); }, sheetSettled);
    QMetaObject::invokeMethod(sheet, "confirm");
    const auto previewed = [&] { return !editor->previews()->isRendering(); };
    ASSERT_TRUE(waitFor(previewed, 60000));
    const std::string inDocument = drag(
        [&](double size) {
            editor->edit([&](MockupRenderConfiguration& c) { c.textLayers[0].fontSize = size; });
        },
        previewed);

    std::cout << "longest main-thread stall, text sheet slider: " << inSheet
              << "; document edits: " << inDocument << "\n";
    RecordProperty("sheet_stall", inSheet);
    RecordProperty("document_stall", inDocument);
}

}  // namespace
}  // namespace corvisto::testing
