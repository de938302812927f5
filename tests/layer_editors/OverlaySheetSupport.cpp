// The text and logo sheets' test fixture.
#include "OverlaySheetSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "QmlHost.h"
#include "layer_editors/SheetViewModel.h"

namespace corvisto::testing {
namespace {

// Gives the sheet tests a loaded editor and, on request, a QML window around it. SetUp() loads the
// sample catalogue from a local server, builds the editor for one mockup and waits until its
// pictures have loaded. showWindow() then creates the window with the sheet host and the layer
// rows, and has to run before find(), click(), openSheet() or screenshot(). TearDown() takes
// things apart from the window inwards, so the editor outlives the QML that refers to it.
QQuickItem* visibleNamed(QQuickItem* root, const QString& name) {
    // A hidden item with the right name does not end the search, so a visible one elsewhere is
    // still found. Parents are tested before their children, and the first match wins.
    if (root->objectName() == name && root->isVisible()) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = visibleNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void OverlaySheetFixture::SetUp() {
    AppFixture::SetUp();
    startServer(0, CORVISTO_SAMPLE_CATALOGUE);
    // Empty means no answer yet, while a held Result may still be a failure; the two assertions
    // below tell these apart.
    std::optional<Result<std::vector<Mockup>>> loaded;
    services().loadCatalogue([&](Result<std::vector<Mockup>> result) {
        // Queued to the application's thread, so `loaded` is written and polled on the same thread
        // and needs no lock. The result is copied because the callback's parameter is gone by
        // then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&, result] { loaded = result; }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }));
    ASSERT_TRUE(*loaded);
    m_config.setMockups(**loaded);
    for (const Mockup& mockup : **loaded) {
        if (mockup.id == "iphone-12-desk") {  // opaque: every pixel is the frame's
            m_editor = std::make_unique<MockupDetailsViewModel>(mockup, &m_config, services());
        }
    }
    ASSERT_TRUE(m_editor);
    // Set up before appear(), so a signal emitted at once is not missed.
    QSignalSpy finished(m_editor.get(), &MockupDetailsViewModel::loadFinished);
    m_editor->appear();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(finished.at(0).at(0).toBool());
}

void OverlaySheetFixture::TearDown() {
    // The window goes before the engine that created it, and both go before the editor they were
    // given.
    m_window.reset();
    m_engine.reset();
    if (m_editor) {
        bool done = false;
        // Waits for the callback of one last request before the editor is destroyed.
        m_editor->previews()->request([&] { done = true; });
        waitFor([&] { return done; });
    }
    m_editor.reset();
    AppFixture::TearDown();
}

void OverlaySheetFixture::showWindow(int width, int height) {
    // Lets a test call this again for another size: the old window is destroyed while its engine
    // still exists.
    m_window.reset();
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
                anchors.fill: parent
                editor: window.editor
            }
            OverlayLayerRows {
                y: 10
                width: parent.width
                document: window.editor.document
                sheetHost: host
            }
        }
    )",
                             QUrl("qrc:/overlay-fixture/Window.qml"),
                             {{"editor", QVariant::fromValue(m_editor.get())}}, {width, height});
    ASSERT_TRUE(m_window);
    // Belongs to the window, so it changes with each showWindow() and must not be kept beyond it.
    m_host = m_window->property("host").value<QObject*>();
}

QQuickItem* OverlaySheetFixture::find(const QString& name) {
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = visibleNamed(m_window->contentItem(), name)); }, 5000);
    return found;
}

void OverlaySheetFixture::click(const QString& name) {
    QQuickItem* item = find(name);
    ASSERT_TRUE(item) << name.toStdString();
    ASSERT_TRUE(waitFor([&] { return item->isEnabled(); }));
    // Scrolling moves the item, so the centre is worked out afterwards.
    scrollIntoView(item);
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

QObject* OverlaySheetFixture::openSheet(const char* function, const QString& layerId) {
    QVariant sheet;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_host, function, Q_RETURN_ARG(QVariant, sheet),
                                          Q_ARG(QString, layerId)));
    // If the call failed, the variant is empty and this gives null, which settle() accepts and
    // answers with false.
    return sheet.value<QObject*>();
}

bool OverlaySheetFixture::settle(QObject* sheet) {
    // Read through the shared base type, so one function serves the text and the logo sheet.
    auto* model = sheet ? sheet->property("model").value<SheetViewModel*>() : nullptr;
    return model && waitFor([&] {
               return model->isReady() && model->hasPreview() && model->isPreviewIdle();
           });
}

void OverlaySheetFixture::screenshot(const QString& name) {
    // Without the variable nothing is grabbed and the delay below is not spent.
    if (const char* folder = std::getenv("CORVISTO_SHEET_SCREENSHOTS")) {
        QTest::qWait(400);  // popups fade in
        m_window->grabWindow().save(QString("%1/%2.png").arg(folder, name));
    }
}

}  // namespace corvisto::testing
