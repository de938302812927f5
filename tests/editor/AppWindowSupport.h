// The app's window as the run command loads it, offscreen, over the sample catalogue: opening a
// mockup from the grid, finding controls by name and working them with the mouse and keyboard.
#pragma once

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "EditorSupport.h"
#include "QmlHost.h"
#include "app/AppModel.h"

namespace corvisto::testing {

class AppWindowFixture : public EditorFixture {
protected:
    void SetUp() override;
    /// The catalogue the window browses: the bundled sample unless a test says otherwise.
    virtual std::filesystem::path servedCatalogue() const { return CORVISTO_SAMPLE_CATALOGUE; }

    QQuickItem* item(const QString& name) const { return findItem(m_window->contentItem(), name); }
    /// The first visible item (popups included) for which `test` holds.
    QQuickItem* itemWhere(const std::function<bool(QQuickItem*)>& test) const;
    /// The visible button whose text is `text` (as written, before the style's capitals).
    QQuickItem* button(const QString& text) const;
    /// The popup or dialog named `name` inside the editor page; null when there is none.
    QObject* popup(const QString& name) const;
    /// Whether that popup is open.
    bool opened(const QString& name) const;
    /// The popup NAME is gone, not only closing: a modal popup in its exit transition still
    /// takes the keys and clicks.
    bool closed(const QString& name) const;
    bool visible(const QString& name) const;
    /// A click in the middle of `target`.
    void click(QQuickItem* target);
    /// Types `text` into the text field `field`, replacing what it held, as a user does.
    void typeInto(QQuickItem* field, const QString& text);
    /// A key with modifiers sent to the window, as the keyboard sends it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    /// Resizes the window, picks the category and taps the mockup's card; the editor's view
    /// model once its first preview is shown.
    MockupDetailsViewModel* open(int segment, const std::string& id, QSize size);
    /// The same without waiting for the editor's load.
    MockupDetailsViewModel* openCard(int segment, const std::string& id, QSize size);
    /// Leaves the editor by its back button, discarding unsaved work when asked.
    void back();
    /// Saves the window as NAME.png in $CORVISTO_SCREENSHOT_DIR when that is set.
    void screenshot(const std::string& name);

    std::unique_ptr<AppModel> m_model;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

}  // namespace corvisto::testing
