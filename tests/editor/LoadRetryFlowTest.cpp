// The editor's "Failed to load mockup" alert in the window: a Retry that fails again shows the
// alert again, and one that works shows the mockup.
#include <QSignalSpy>

#include "AppWindowSupport.h"

namespace corvisto::testing {
namespace {

// The generated catalogue, whose pictures are missing until the test writes them.
class LoadRetryFlowTest : public AppWindowFixture {
protected:
    std::filesystem::path servedCatalogue() const override { return m_catalogueFolder; }
};

TEST_F(LoadRetryFlowTest, ARetryThatFailsAgainShowsTheAlertAgain) {
    MockupDetailsViewModel* editor = openCard(1, "phone-clear", {1180, 820});
    ASSERT_TRUE(editor);
    QObject* alert = popup("loadErrorAlert");
    ASSERT_TRUE(alert);
    QSignalSpy shown(alert, SIGNAL(opened()));
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    for (int retry = 1; retry <= 2; ++retry) {
        click(item("loadErrorAlertAction"));
        ASSERT_TRUE(waitFor([&] { return shown.count() == retry + 1; }))
            << "retry " << retry << " failed without a word";
    }
    screenshot("editor-retry-failed");

    m_generated = browsingCatalogue();
    writeGeneratedImages();
    click(item("loadErrorAlertAction"));
    ASSERT_TRUE(waitFor([&] { return editor->previews()->hasPreview(); }));
    EXPECT_FALSE(opened("loadErrorAlert"));
}

}  // namespace
}  // namespace corvisto::testing
