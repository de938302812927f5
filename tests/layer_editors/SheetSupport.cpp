// The sheets' test fixture.
#include "layer_editors/SheetSupport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <mutex>

#include "app/SymbolImageProvider.h"
#include "layer_editors/SheetViewModel.h"

namespace corvisto::testing {

QImage twoColourFrame(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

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
    EXPECT_TRUE(frame.save(QString::fromStdString(
        (m_catalogueFolder / "images" / (phone.id + "-frame.png")).string())));
    startServer(0, m_catalogueFolder);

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

    QSignalSpy finished(m_editor.get(), &MockupDetailsViewModel::loadFinished);
    m_editor->appear();
    EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_TRUE(finished.value(0).value(0).toBool());
    EXPECT_TRUE(settleEditor());
    return *m_editor;
}

QObject* SheetFixture::showHost(int width, int height) {
    m_engine = std::make_unique<QQmlEngine>();
    // Where the module's qmldir lies among the resources.
    m_engine->addImportPath("qrc:/");
    m_engine->addImageProvider("symbol", new SymbolImageProvider);
    QQmlComponent component(m_engine.get());
    component.setData(R"(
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
                      QUrl("qrc:/SheetFixture.qml"));
    // Qt 6.4 crashes creating a component that failed to load, so stop first.
    if (!component.isReady()) {
        QStringList errors;
        for (const QQmlError& error : component.errors()) {
            errors.append(error.toString());
        }
        ADD_FAILURE() << errors.join('\n').toStdString();
        return nullptr;
    }
    QObject* root = component.createWithInitialProperties(
        {{"editor", QVariant::fromValue(m_editor.get())}}, m_engine->rootContext());
    if (!root) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    m_window.reset(qobject_cast<QQuickWindow*>(root));
    m_window->resize(width, height);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_host = root->property("host").value<QObject*>();
    return m_host;
}

QObject* SheetFixture::openSheet(const char* function, const QString& argument) {
    QVariant sheet;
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
    m_editor->renderPreview([&] { done = true; });
    return waitFor([&] { return done && !m_editor->isRendering(); });
}

}  // namespace corvisto::testing
