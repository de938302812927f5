// The editor screen in the real window, offscreen: opened from the browser's grid, the
// preview, the phone tabs and the regular column, the sections by mockup kind. With
// CORVISTO_SCREENSHOT_DIR set, each layout is saved there as a PNG for a person to look at.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "EditorSupport.h"
#include "app/AppModel.h"
#include "platform/Preferences.h"

namespace corvisto::testing {
namespace {

// Looks through the visual tree (delegates have only a visual parent) and popups.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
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

class EditorScreenTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_TRUE(Preferences(appFolder() / "preferences.json").setHasShownIntro(true));
        startServer(0, CORVISTO_SAMPLE_CATALOGUE);
        m_model = std::make_unique<AppModel>(services());
        QSignalSpy loaded(m_model->browser(), &MockupsViewModel::loadFinished);
        ASSERT_TRUE(m_model->loadMainWindow(m_engine));
        m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
        ASSERT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
        ASSERT_TRUE(waitFor([&] { return loaded.count() > 0; }));
    }

    QQuickItem* item(const QString& name) const { return findItem(m_window->contentItem(), name); }
    bool visible(const QString& name) const {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        const QPointF middle = target->mapToScene(QPointF(target->width(), target->height()) / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, middle.toPoint());
    }

    /// Resizes the window, picks the category and taps the mockup's card; the editor's view
    /// model once its first preview is shown.
    MockupDetailsViewModel* open(int segment, const std::string& id, QSize size) {
        m_window->resize(size);
        click(item(QString("categorySegment%1").arg(segment)));
        const QString card = QString::fromStdString("card-" + id);
        if (!waitFor([&] { return item(card) != nullptr; })) {
            ADD_FAILURE() << "no card " << id;
            return nullptr;
        }
        click(item(card));
        if (!waitFor([&] { return item("editorPage") != nullptr; })) {
            ADD_FAILURE() << "the editor did not open";
            return nullptr;
        }
        auto* editor = item("editorPage")->property("editor").value<MockupDetailsViewModel*>();
        const bool shown = waitFor([&] {
            return editor->hasPreview() && !editor->isRendering() &&
                   !m_model->config()->isLoading();
        });
        EXPECT_TRUE(shown) << id;
        return shown ? editor : nullptr;
    }

    void back() {
        click(item("backButton"));
        ASSERT_TRUE(waitFor([&] { return item("editorPage") == nullptr; }));
    }

    void screenshot(const std::string& name) {
        const char* folder = std::getenv("CORVISTO_SCREENSHOT_DIR");
        if (folder == nullptr) {
            return;
        }
        QTest::qWait(200);  // lets the style's transitions settle
        const QImage image = m_window->grabWindow();
        EXPECT_TRUE(image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png")));
    }

    std::unique_ptr<AppModel> m_model;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

TEST_F(EditorScreenTest, APhoneShowsTabsUnderThePreview) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {390, 844});
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isPhone());
    EXPECT_TRUE(visible("previewPicture"));
    EXPECT_TRUE(visible("sectionTabs"));
    for (const char* tab : {"tabInfo", "tabColors", "tabMockup", "tabLayers"}) {
        EXPECT_TRUE(visible(tab)) << tab;
    }
    EXPECT_TRUE(visible("layersSection"));
    EXPECT_FALSE(visible("mockupSection"));
    EXPECT_LE(item("controlsColumn")->height(), 320);
    screenshot("editor-phone-layers");

    click(item("tabMockup"));
    EXPECT_EQ(editor->selectedTab(), "Mockup");
    EXPECT_TRUE(visible("mockupSection"));
    EXPECT_FALSE(visible("layersSection"));
    EXPECT_TRUE(visible("reflectionRow"));
    screenshot("editor-phone-mockup");

    click(item("tabColors"));
    EXPECT_TRUE(visible("colorsSection"));
    screenshot("editor-phone-colors");
}

TEST_F(EditorScreenTest, ATabletShowsEverySectionInA370Column) {
    MockupDetailsViewModel* editor = open(5, "devices-trio", {1180, 820});
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isPhone());
    EXPECT_FALSE(visible("sectionTabs"));
    EXPECT_EQ(item("controlsColumn")->width(), 370);
    for (const char* section : {"infoSection", "mockupSection", "layersSection"}) {
        EXPECT_TRUE(visible(section)) << section;
    }
    EXPECT_FALSE(visible("colorsSection"));  // no colour variations
    for (const char* button : {"resetButton", "exportButton"}) {
        EXPECT_TRUE(visible(button)) << button;
    }
    screenshot("editor-tablet-trio");
}

TEST_F(EditorScreenTest, AnOpaqueMockupHasNoBackgroundControlsAndADimmedPosition) {
    MockupDetailsViewModel* editor = open(1, "iphone-12-desk", {1180, 820});
    ASSERT_TRUE(editor);
    EXPECT_FALSE(visible("reflectionRow"));
    EXPECT_FALSE(visible("backgroundFillRow"));
    EXPECT_DOUBLE_EQ(item("positionButton")->opacity(), 0.6);
    const bool flip = editor->flip();
    click(item("flipButton"));
    EXPECT_NE(editor->flip(), flip);
    screenshot("editor-tablet-opaque");
    back();
    EXPECT_FALSE(m_model->config()->isLoading());
}

TEST_F(EditorScreenTest, TheResetAlertAsksBeforeDiscarding) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    editor->setFlip(true);
    click(item("resetButton"));
    ASSERT_TRUE(waitFor([&] { return editor->showResetAlert(); }));
    QObject* alert = item("editorPage")->findChild<QObject*>("resetAlert");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(waitFor([&] { return alert->property("opened").toBool(); }));
    screenshot("editor-reset-alert");
    QMetaObject::invokeMethod(alert, "accept");
    ASSERT_TRUE(waitFor([&] { return !editor->flip() && !editor->showResetAlert(); }));
}

}  // namespace
}  // namespace corvisto::testing
