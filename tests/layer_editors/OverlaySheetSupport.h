// The text and logo sheets' test fixture: the sample catalogue served on loopback, a loaded
// editor of its opaque desk phone, and a window holding the editor's sheet host and layer rows.
#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "app/AppFixture.h"
#include "editor/MockupDetailsViewModel.h"
#include "ui_support/MockupViewConfig.h"

namespace corvisto::testing {

class OverlaySheetFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A window of `width` × `height` with the editor's sheet host and, below the top, the
    /// text and logo rows over the editor.
    void showWindow(int width, int height);
    /// The visible item named `name` in the window, popups included; null when none shows up.
    QQuickItem* find(const QString& name);
    /// Clicks the item named `name` with the mouse.
    void click(const QString& name);
    /// Calls the host's `function` ("openTextEditor", "openLogoEditor") and returns the sheet.
    QObject* openSheet(const char* function, const QString& layerId);
    /// Waits until the sheet's model is ready and its newest values are previewed.
    static bool settle(QObject* sheet);
    /// Saves the window as NAME.png in the folder CORVISTO_SHEET_SCREENSHOTS names, if any.
    void screenshot(const QString& name);

    MockupViewConfig m_config;
    std::unique_ptr<MockupDetailsViewModel> m_editor;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QObject* m_host = nullptr;
};

}  // namespace corvisto::testing
