// The editor screen in the real window, offscreen: opened from the browser's grid, the
// preview, the phone tabs and the regular column, the sections by mockup kind. With
// CORVISTO_SCREENSHOT_DIR set, each layout is saved there as a PNG for a person to look at.
#include "AppWindowSupport.h"

namespace corvisto::testing {
namespace {

using EditorScreenTest = AppWindowFixture;

// At 390 x 844 the editor takes its phone layout, which shows one section at a time and starts on
// the layers.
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
    // With at most 320 for the controls, at least 524 of the window's 844 remain for the rest of
    // the page.
    EXPECT_LE(item("controlsColumn")->height(), 320);
    screenshot("editor-phone-layers");

    // The click goes through the window. The view model's tab and the shown sections are checked
    // separately, as one could change without the other.
    click(item("tabMockup"));
    EXPECT_EQ(editor->tabs()->selected(), EditorTabs::Tab::Mockup);
    EXPECT_TRUE(visible("mockupSection"));
    EXPECT_FALSE(visible("layersSection"));
    EXPECT_TRUE(visible("reflectionRow"));
    screenshot("editor-phone-mockup");

    click(item("tabColors"));
    EXPECT_TRUE(visible("colorsSection"));
    screenshot("editor-phone-colors");
}

// At 1180 wide the tabs go and the sections stand together in one column.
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
    // The position button stays on the page and is dimmed to 0.6, unlike the two rows above, which
    // are hidden.
    EXPECT_DOUBLE_EQ(item("positionButton")->opacity(), 0.6);
    // Comparing with the value before the click keeps the test independent of how the mockup
    // starts out.
    const bool flip = editor->mockupSection()->flip();
    click(item("flipButton"));
    EXPECT_NE(editor->mockupSection()->flip(), flip);
    screenshot("editor-tablet-opaque");
    // The flip counts as unsaved work, so leaving may bring up a question, which back() answers by
    // discarding.
    back();
    EXPECT_FALSE(m_model->config()->isLoading());
}

TEST_F(EditorScreenTest, TheResetAlertAsksBeforeDiscarding) {
    MockupDetailsViewModel* editor = open(1, "iphone-14-pro", {1180, 820});
    ASSERT_TRUE(editor);
    // Without a change there would be nothing for the reset to undo; the last wait looks for this
    // flip to be false again.
    editor->mockupSection()->setFlip(true);
    click(item("resetButton"));
    ASSERT_TRUE(waitFor([&] { return editor->showResetAlert(); }));
    QObject* alert = item("editorPage")->findChild<QObject*>("resetAlert");
    ASSERT_TRUE(alert);
    // The view model's flag asks for the alert and the page then opens it, so the two are waited
    // for in turn before the picture is taken.
    ASSERT_TRUE(waitFor([&] { return alert->property("opened").toBool(); }));
    screenshot("editor-reset-alert");
    // The alert is known here as a plain QObject, so its accept is called by name. The reset shows
    // up later, hence the wait.
    QMetaObject::invokeMethod(alert, "accept");
    ASSERT_TRUE(
        waitFor([&] { return !editor->mockupSection()->flip() && !editor->showResetAlert(); }));
}

}  // namespace
}  // namespace corvisto::testing
