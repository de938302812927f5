/*
 * Builds the engine and windows for QML tests and searches their item trees. A test makes the
 * engine first, shows a window in it and looks items up from there; the engine has to outlive the
 * window.
 */
#include "QmlHost.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QTest>

#include "app/SymbolImageProvider.h"

namespace corvisto::testing {

std::unique_ptr<QQmlEngine> makeQmlEngine() {
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath("qrc:/");  // where the module's qmldir lies
    // The engine takes ownership of the provider.
    engine->addImageProvider("symbol", new SymbolImageProvider);
    return engine;
}

std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine& engine, const QByteArray& qml,
                                            const QUrl& url, const QVariantMap& properties,
                                            QSize size) {
    QQmlComponent component(&engine);
    component.setData(qml, url);
    // Qt 6.4 crashes creating a component that failed to load, so stop first.
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // Initial properties are set before creation completes, which is what lets the QML declare
    // them as required.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties(properties, engine.rootContext()));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        ADD_FAILURE() << "no window: " << component.errorString().toStdString();
        return nullptr;
    }
    // Hands the object over to the window pointer; without this, both would delete it.
    root.release();
    std::unique_ptr<QQuickWindow> shown(window);
    shown->resize(size);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    return shown;
}

// Searches depth first, so among items sharing a name the first in child order wins.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace corvisto::testing
