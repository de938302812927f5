// Runs the app's GoogleTest suites inside a Qt application on the offscreen platform, with the
// user's folders in a temporary folder of their own.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickStyle>
#include <cstdlib>

#include "common/TempDir.h"

Q_IMPORT_QML_PLUGIN(CorvistoPlugin)

int main(int argc, char** argv) {
    // Set before Qt reads them: the window settings and the QML disk cache stay out of the
    // real home.
    const corvisto::testing::TempDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        ::setenv(name, (home.path() / name).c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle("Material");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
