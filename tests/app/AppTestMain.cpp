// Runs the app's GoogleTest suites inside a Qt application on the offscreen platform, with the
// user's folders in a temporary folder of their own.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickStyle>
#include <cstdlib>

#include "app/QmlModules.h"
#include "common/TempDir.h"

// Read by AddressSanitizer at start-up, when the tests are built with it. Leak detection is
// off for the Qt tests: Qt, its QML engine, fontconfig and the graphics stack keep allocations
// for the life of the process (type registrations, style and glyph caches, the global thread
// pool) and free them only in part at exit, from libraries built without the sanitizer, so
// their reports cannot be told from ours. The core's tests keep leak detection on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    // Set before Qt reads them: the window settings, the QML disk cache and the Pictures folder
    // the dialogs start in stay out of the real home.
    const corvisto::testing::TempDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        ::setenv(name, (home.path() / name).c_str(), 1);
    }
    ::setenv("HOME", (home.path() / "home").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle("Material");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
