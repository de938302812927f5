/*
 * Runs the application's main window against a local test server and operates it as a user would,
 * with mouse clicks and key presses sent to items found by name or text. SetUp has to succeed
 * first, because the lookups and events go through the window it stores. Since the interface
 * reacts asynchronously, the helpers poll for the state they need before they go on.
 */
#include "AppWindowSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "platform/Preferences.h"

namespace corvisto::testing {

namespace {

// Searches depth first and tests a parent before its children, so the outermost match wins. A
// hidden item ends the search of its whole subtree.
QQuickItem* findVisible(QQuickItem* root, const std::function<bool(QQuickItem*)>& test) {
    if (!root->isVisible()) {
        return nullptr;
    }
    if (test(root)) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisible(child, test)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void AppWindowFixture::SetUp() {
    EditorFixture::SetUp();
    // Stored before the model is created, so the application starts with the intro already marked
    // as shown.
    ASSERT_TRUE(Preferences(appFolder() / "preferences.json").setHasShownIntro(true));
    startServer(0, servedCatalogue());
    m_model = std::make_unique<AppModel>(services());
    // The spy must exist before the window is loaded; a load that finished earlier would go
    // uncounted and the last wait would fail.
    QSignalSpy loaded(m_model->browser(), &MockupsViewModel::loadFinished);
    ASSERT_TRUE(m_model->loadMainWindow(m_engine));
    // value(0) gives null when no root object was created, and the cast passes null on to the
    // check below.
    m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    ASSERT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
    ASSERT_TRUE(waitFor([&] { return loaded.count() > 0; }));
}

QQuickItem* AppWindowFixture::itemWhere(const std::function<bool(QQuickItem*)>& test) const {
    return findVisible(m_window->contentItem(), test);
}

// inherits() goes by class name and includes subclasses, so each Quick Controls button type
// counts. The text must match exactly.
QQuickItem* AppWindowFixture::button(const QString& text) const {
    return itemWhere([&](QQuickItem* candidate) {
        return candidate->inherits("QQuickAbstractButton") &&
               candidate->property("text").toString() == text;
    });
}

QObject* AppWindowFixture::popup(const QString& name) const {
    // Popups are not visual items themselves, so they are looked up as named QObject descendants
    // of the editor page.
    QQuickItem* page = item("editorPage");
    return page ? page->findChild<QObject*>(name) : nullptr;
}

bool AppWindowFixture::opened(const QString& name) const {
    const QObject* found = popup(name);
    return found && found->property("opened").toBool();
}

// Not the opposite of opened(): during an opening or closing transition, or when the popup is not
// found, both are false.
bool AppWindowFixture::closed(const QString& name) const {
    const QObject* found = popup(name);
    return found && !found->property("visible").toBool();
}

bool AppWindowFixture::visible(const QString& name) const {
    const QQuickItem* found = item(name);
    return found && found->isVisible();
}

void AppWindowFixture::click(QQuickItem* target) {
    ASSERT_TRUE(target);
    // Scrolling comes first, because the click position is computed from where the item ends up.
    scrollIntoView(target);
    const QPointF middle = target->mapToScene(QPointF(target->width(), target->height()) / 2);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, middle.toPoint());
}

void AppWindowFixture::typeInto(QQuickItem* field, const QString& text) {
    ASSERT_TRUE(field);
    click(field);
    // Keys go to the item with focus, so typing has to wait for it. Ctrl+A then selects the old
    // text and the first character replaces it; an empty text types nothing and leaves the old one
    // in place.
    ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); }));
    press(Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text) {
        // Only Latin-1 characters can be typed: toLatin1() returns 0 for the others.
        QTest::keyClick(m_window, character.toLatin1());
    }
}

void AppWindowFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_window, key, modifiers);
}

MockupDetailsViewModel* AppWindowFixture::openCard(int segment, const std::string& id, QSize size) {
    m_window->resize(size);
    click(item(QString("categorySegment%1").arg(segment)));
    const QString card = QString::fromStdString("card-" + id);
    // ASSERT macros need a function that returns void, so failures here are added by hand and null
    // is returned.
    if (!waitFor([&] { return item(card) != nullptr; })) {
        ADD_FAILURE() << "no card " << id;
        return nullptr;
    }
    click(item(card));
    if (!waitFor([&] { return item("editorPage") != nullptr; })) {
        ADD_FAILURE() << "the editor did not open";
        return nullptr;
    }
    return item("editorPage")->property("editor").value<MockupDetailsViewModel*>();
}

MockupDetailsViewModel* AppWindowFixture::open(int segment, const std::string& id, QSize size) {
    MockupDetailsViewModel* editor = openCard(segment, id, size);
    if (editor == nullptr) {
        return nullptr;
    }
    // Waits until a preview exists, no render is running and the configuration has loaded, so a
    // test does not start on a state that is still changing.
    const bool shown = waitFor([&] {
        return editor->previews()->hasPreview() && !editor->previews()->isRendering() &&
               !m_model->config()->isLoading();
    });
    EXPECT_TRUE(shown) << id;
    return shown ? editor : nullptr;
}

void AppWindowFixture::back() {
    click(item("backButton"));
    // Either outcome ends the wait: the page closes at once, or the alert asks about unsaved
    // changes and is answered with discard.
    waitFor([&] { return item("editorPage") == nullptr || opened("unsavedAlert"); });
    if (opened("unsavedAlert")) {
        click(item("unsavedDiscard"));
    }
    ASSERT_TRUE(waitFor([&] { return item("editorPage") == nullptr; }));
}

void AppWindowFixture::screenshot(const std::string& name) {
    const char* folder = std::getenv("CORVISTO_SCREENSHOT_DIR");
    // Without the environment variable the call does nothing, so tests can ask for screenshots
    // unconditionally.
    if (folder == nullptr) {
        return;
    }
    QTest::qWait(200);  // lets the style's transitions settle
    const QImage image = m_window->grabWindow();
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png")));
}

}  // namespace corvisto::testing
