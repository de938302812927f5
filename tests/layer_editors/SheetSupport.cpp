// The sheets' test fixture.
#include "layer_editors/SheetSupport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <mutex>

#include "QmlHost.h"
#include "layer_editors/SheetViewModel.h"

namespace corvisto::testing {

// Builds a running editor for the sheet tests and tears it down again. openEditor writes a
// one-phone catalogue, serves it, loads it through the services and waits for the editor to finish
// loading. showHost then puts that editor in a QML window and stores the sheet host, which
// openSheet calls by function name. openEditor must come before showHost, and showHost before
// openSheet, because each uses the member that the one before it set.
QImage twoColourFrame(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// The order matters: the window goes before the engine that runs its QML, and both go before the
// editor they refer to. Previews are settled while the editor still exists.
void SheetFixture::TearDown() {
    m_window.reset();
    m_engine.reset();
    settleEditor();
    m_editor.reset();
    AppFixture::TearDown();
}

MockupDetailsViewModel& SheetFixture::openEditor(const QImage& frame) {
    TestMockup phone{"sheet-phone", "Sheet Phone", "smartphone", {"iphone-14"}, 1, true, {}};
    writeCatalogue(m_catalogueFolder, {phone});
    // The frame is saved before the server starts, so the catalogue load below meets the test's
    // picture.
    EXPECT_TRUE(frame.save(QString::fromStdString(
        (m_catalogueFolder / "images" / (phone.id + "-frame.png")).string())));
    startServer(0, m_catalogueFolder);

    // The result callback may run on another thread, so the callback and the polling condition
    // both take this lock to touch the result.
    std::mutex mutex;
    std::optional<Result<std::vector<Mockup>>> loaded;
    services().loadCatalogue([&](Result<std::vector<Mockup>> result) {
        const std::lock_guard lock(mutex);
        loaded = std::move(result);
    });
    EXPECT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return loaded.has_value();
    }));
    const std::lock_guard lock(mutex);
    EXPECT_TRUE(*loaded && (*loaded)->size() == 1);
    m_config.setMockups(**loaded);
    m_editor = std::make_unique<MockupDetailsViewModel>((**loaded).front(), &m_config, services());

    // The spy is connected before appear(), so a load that finishes at once is still counted.
    QSignalSpy finished(m_editor.get(), &MockupDetailsViewModel::loadFinished);
    m_editor->appear();
    EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_TRUE(finished.value(0).value(0).toBool());
    EXPECT_TRUE(settleEditor());
    return *m_editor;
}

QObject* SheetFixture::showHost(int width, int height) {
    m_engine = makeQmlEngine();
    m_window = showQmlWindow(*m_engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Corvisto
        ApplicationWindow {
            id: window
            required property MockupDetailsViewModel editor
            property alias host: host
            visible: true
            EditorSheetHost {
                id: host
                editor: window.editor
            }
        }
    )",
                             QUrl("qrc:/SheetFixture.qml"),
                             {{"editor", QVariant::fromValue(m_editor.get())}}, {width, height});
    if (!m_window) {
        return nullptr;
    }
    m_host = m_window->property("host").value<QObject*>();
    return m_host;
}

QObject* SheetFixture::openSheet(const char* function, const QString& argument) {
    QVariant sheet;
    // A null string, the default argument, selects the call without arguments. An empty but
    // non-null string would still be passed as an argument.
    const bool called =
        argument.isNull()
            ? QMetaObject::invokeMethod(m_host, function, Q_RETURN_ARG(QVariant, sheet))
            : QMetaObject::invokeMethod(m_host, function, Q_RETURN_ARG(QVariant, sheet),
                                        Q_ARG(QString, argument));
    EXPECT_TRUE(called) << function;
    return sheet.value<QObject*>();
}

bool SheetFixture::settle(QObject* sheet) {
    auto* model = sheet->property("model").value<SheetViewModel*>();
    // A failed model also ends the wait with true, so tests that need a preview must check it
    // themselves. A sheet without a SheetViewModel gives false at once.
    return model && waitFor([&] {
               return (model->isReady() && model->hasPreview() && model->isPreviewIdle()) ||
                      model->hasFailed();
           });
}

bool SheetFixture::settleEditor() {
    if (!m_editor) {
        return true;
    }
    bool done = false;
    // Makes a request of its own to have a completion to wait for, then also waits until rendering
    // has stopped. This may raise the render count, so tests read that count after settling.
    m_editor->previews()->request([&] { done = true; });
    return waitFor([&] { return done && !m_editor->previews()->isRendering(); });
}

}  // namespace corvisto::testing
