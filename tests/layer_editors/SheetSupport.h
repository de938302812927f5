// The sheets' test fixture: a catalogue server with one transparent phone whose frame picture
// the test draws, a loaded editor over it, and a window holding the editor's sheet host.
#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>
#include <vector>

#include "app/AppFixture.h"
#include "catalogue/Mockup.h"
#include "editor/MockupDetailsViewModel.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto::testing {

class SheetFixture : public AppFixture {
protected:
    void TearDown() override;

    /// Serves one transparent phone with one screen whose frame picture is `frame`, then makes
    /// and loads an editor of it; fails the test when the load fails.
    MockupDetailsViewModel& openEditor(const QImage& frame);
    /// A window of `width` × `height` holding an EditorSheetHost over the editor.
    QObject* showHost(int width = 390, int height = 844);
    /// Calls one of the host's open functions and returns the sheet it opened.
    QObject* openSheet(const char* function, const QString& argument = {});
    /// Waits until the sheet's model is ready and its newest values are previewed.
    static bool settle(QObject* sheet);
    /// Waits until every preview the editor was asked for has ended.
    bool settleEditor();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QObject* m_host = nullptr;
    MockupViewConfig m_config;
    std::unique_ptr<MockupDetailsViewModel> m_editor;
};

/// A picture of `width` × `height` whose left half is red and right half blue, opaque.
QImage twoColourFrame(int width, int height);

}  // namespace corvisto::testing
